// What a big map costs: opening a page of many areas with Open Map (its map check included),
// and closing the dialog that holds them, for 100 and for 10,000 areas. Each hotspot must cost the same however many there
// are: the 10,000 rows at most about 100 times the 100 rows.
#include "editor/frmtavrel.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// A page of `areas` areas in rows of 100, 8 pixels apart, with a picture to map.
QString MapPage(const QTemporaryDir &dir, int areas)
{
    const QString path = dir.filePath(QStringLiteral("areas%1.html").arg(areas));
    if (QFile::exists(path))
        return path;
    QImage(810, (areas / 100 + 1) * 8 + 10, QImage::Format_RGB32).save(dir.filePath("areas.bmp"), "BMP");
    QByteArray page = "<html><body><img src=areas.bmp usemap=#many><map name=many>\n";
    for (int i = 0; i < areas; ++i) {
        const int x = i % 100 * 8, y = i / 100 * 8;
        page += "<area shape=rect coords=" + QByteArray::number(x) + ',' + QByteArray::number(y) + ','
            + QByteArray::number(x + 6) + ',' + QByteArray::number(y + 6) + " href=a" + QByteArray::number(i) + ".html>\n";
    }
    page += "</map></body></html>\n";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(page);
    return path;
}

std::unique_ptr<Tfrmtavrel> ShownEditor()
{
    auto form = std::make_unique<Tfrmtavrel>();
    form->resize(1000, 800);
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    return form;
}

void OpenMapPage(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString page = MapPage(dir, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownEditor();
        state.ResumeTiming();
        form->OpenMapFile(page);
        QSignalSpy checked(form.get(), &Tfrmtavrel::MapChecked);
        if (!checked.wait(60'000)) // the map check, on its thread, done and shown
            state.SkipWithError("the map check did not finish");
        QCoreApplication::processEvents(); // the repaint, and the scroll range settled
        state.PauseTiming();
        if (form->HotSpots().size() != state.range(0))
            state.SkipWithError("the map did not open whole");
        form.reset();
        state.ResumeTiming();
    }
}

void CloseDialog(benchmark::State &state)
{
    const QTemporaryDir dir;
    const QString page = MapPage(dir, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownEditor();
        form->OpenMapFile(page);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->done(mrCancel);
        form.reset();
        QCoreApplication::processEvents();
    }
}
} // namespace

BENCHMARK(OpenMapPage)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(CloseDialog)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
