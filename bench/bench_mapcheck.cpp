// What the map check costs: on its own, for 1,000 to 10,000 areas of the shapes that cost most
// (thin, tall, overlapping their neighbours, some holding earlier ones, circles across them),
// which should grow about as n log n; and in the dialog, where it runs on a thread of its own,
// the longest the event loop is kept from a 1 ms timer while the check of 10,000 such areas
// runs, after opening the page and after a keystroke.
#include "editor/frmtavrel.h"
#include "model/mapcheck.h"
#include "model/mapmarkup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {
constexpr int PictureHeight = 3000;

// Areas side by side across a picture as wide as they need, in the markup in a scattered
// order: three in four are 5 pixels wide and nearly the picture's height, each over its
// neighbours; the fourth holds the three left of it, and every eighth is a circle across a
// dozen of them.
TMapValues WorstMap(int areas)
{
    TMapValues map;
    map.Name = "worst";
    map.ImageLocation = "worst.gif";
    map.PictureSize = QSize(3 * areas + 60, PictureHeight);
    for (int k = 0; k < areas; ++k) {
        const int j = int(qint64(k) * 7919 % areas), x = 3 * j; // scattered, not left to right
        QRect bounds;
        TShapeType shape = stRectangle;
        if (j % 8 == 7) {
            shape = stCircle;
            bounds = QRect(x - 20, 1000 + k % 300, 40, 40);
        } else if (j % 4 == 3) {
            bounds = QRect(x - 10, 0, 16, PictureHeight);
        } else {
            bounds = QRect(x, k % 50, 5, PictureHeight - 50 - k % 37);
        }
        map.Areas.append({shape, bounds, "a" + QByteArray::number(k) + ".html", {}, {}, "Area"});
    }
    return map;
}

void CheckMapCpu(benchmark::State &state)
{
    const TMapValues map = WorstMap(int(state.range(0)));
    qsizetype findings = 0;
    for (auto _ : state) {
        const QVector<TFinding> found = CheckMap(map);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["findings"] = double(findings);
    state.SetComplexityN(state.range(0));
}

// The worst map as a page Open Map reads, without a picture: 30,000 pixels of it would be a
// picture of 360 MB.
QString WorstPage(const QTemporaryDir &dir, int areas)
{
    TMapValues map = WorstMap(areas);
    map.PictureSize = QSize();
    const QString path = dir.filePath(QStringLiteral("worst%1.html").arg(areas));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("<html><body>\n" + WriteMapElement(map) + "</body></html>\n");
    return path;
}

// Runs the event loop until the map check shows its findings, timing the gaps between the
// ticks of a 1 ms timer: the longest is the longest the user could have waited for the dialog.
// On a machine shared with other work the wall-clock gaps also hold time spent waiting for a
// processor; the UI thread's own processor time in each gap is what the dialog itself blocks.
struct TStall {
    double LongestMs = 0, LongestCpuMs = 0, CheckMs = 0;
    bool Done = false;
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TStall RunUntilChecked(Tfrmtavrel &form)
{
    TStall stall;
    QEventLoop loop;
    QElapsedTimer clock, sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    double cpuAtTick = ThreadCpuMs();
    const auto gap = [&] {
        stall.LongestMs = std::max(stall.LongestMs, sinceTick.nsecsElapsed() / 1e6);
        const double cpu = ThreadCpuMs();
        stall.LongestCpuMs = std::max(stall.LongestCpuMs, cpu - cpuAtTick);
        cpuAtTick = cpu;
        sinceTick.restart();
    };
    QObject::connect(&tick, &QTimer::timeout, &loop, gap);
    QObject::connect(&form, &Tfrmtavrel::MapChecked, &loop, [&] {
        stall.Done = true;
        loop.quit();
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    clock.start();
    sinceTick.start();
    cpuAtTick = ThreadCpuMs();
    tick.start(1);
    loop.exec();
    gap();
    stall.CheckMs = clock.nsecsElapsed() / 1e6;
    return stall;
}

// Argument 0: the check after Open Map; 1: after a keystroke in the map's name; 2: after the
// first area is made as large as the picture, over every later one (a step on one area, which
// the dialog judges again in place when it can).
void CheckStall(benchmark::State &state)
{
    const QTemporaryDir dir;
    const int areas = 10000;
    const QString page = WorstPage(dir, areas);
    const bool afterEdit = state.range(0) != 0;
    double longest = 0, longestCpu = 0, check = 0, openMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Tfrmtavrel>();
        form->resize(1000, 800);
        form->show();
        (void)QTest::qWaitForWindowExposed(form.get());
        RunUntilChecked(*form); // the empty map's
        QElapsedTimer opening;
        opening.start();
        form->OpenMapFile(page);
        // Its first repaint, before the loop first idles and the check starts: Qt repaints
        // each new widget after walking its siblings, which is the opening's cost, not the check's.
        QCoreApplication::sendPostedEvents();
        openMs = opening.nsecsElapsed() / 1e6;
        if (afterEdit) {
            RunUntilChecked(*form);
            form->eName->setFocus();
            form->eName->end(false);
        }
        state.ResumeTiming();
        if (state.range(0) == 1) {
            QTest::keyClick(form->eName, Qt::Key_X);
        } else if (state.range(0) == 2) {
            THotSpotState all = form->Document().Area(0);
            all.Area.ImageBounds = QRect(0, 0, 3 * areas + 60, PictureHeight);
            form->Document().EditArea(QStringLiteral("Resize Hotspot"), 0, all);
        }
        const TStall stall = RunUntilChecked(*form);
        state.PauseTiming();
        if (!stall.Done || form->HotSpots().size() != areas)
            state.SkipWithError("the check did not finish");
        longest = std::max(longest, stall.LongestMs);
        longestCpu = std::max(longestCpu, stall.LongestCpuMs);
        check = stall.CheckMs;
        form.reset();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["longest_stall_cpu_ms"] = longestCpu;
    state.counters["check_ms"] = check;
    state.counters["open_map_ms"] = openMs; // the hotspots made and painted, before the check starts
}
} // namespace

BENCHMARK(CheckMapCpu)->Arg(1000)->Arg(3000)->Arg(10000)->Complexity(benchmark::oNLogN)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckStall)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
