// What opening the editor costs: from the command to the dialog painted on the screen, the
// first time in a process (fresh processes, each showing one) and later times. Also what it
// built on the way that nobody has used yet.
#include "editor/frmtavrel.h"
#include "editor/warmup.h"
#include "faults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct TShown {
    double Seconds = 0; // wall time to make the dialog, show it and have its first paint done
    long Faults = 0;    // pages the kernel handed over meanwhile, fresh or not yet mapped
};

TShown ShowDialogOnce()
{
    const long faults = MinorFaults();
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<Tfrmtavrel>(); // at its own size, as the plug-in shows it
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    QCoreApplication::processEvents();
    const TShown shown{double(clock.nsecsElapsed()) / 1e9, MinorFaults() - faults};
    form.reset();
    QCoreApplication::processEvents();
    return shown;
}

// Each iteration a new process of this program, which shows the dialog once and prints the time;
// with 1, after the warm-up the plug-in does while the host is idle.
void DialogShownFirst(benchmark::State &state)
{
    QStringList arguments{QStringLiteral("--show-dialog-once")};
    if (state.range(0))
        arguments << QStringLiteral("--warm-up");
    double faults = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), arguments);
        const QList<QByteArray> printed = child.waitForFinished(30000) && child.exitCode() == 0
            ? child.readAllStandardOutput().trimmed().split(' ')
            : QList<QByteArray>();
        if (printed.size() != 2) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(printed[0].toDouble());
        faults += printed[1].toDouble();
    }
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

void DialogShownLater(benchmark::State &state)
{
    ShowDialogOnce(); // the process's first
    double faults = 0;
    for (auto _ : state) {
        const TShown shown = ShowDialogOnce();
        state.SetIterationTime(shown.Seconds);
        faults += double(shown.Faults);
    }
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}

} // namespace

// Called by main before the benchmarks: the child's whole work.
int ShowDialogOnceIfAsked(int argc, char **argv)
{
    if (argc < 2 || qstrcmp(argv[1], "--show-dialog-once") != 0)
        return -1;
    // The host's own window comes first, as it does when the user opens the editor from it.
    QLabel host(QStringLiteral("<p>A page</p>"));
    host.resize(640, 480);
    host.show();
    (void)QTest::qWaitForWindowExposed(&host);
    QCoreApplication::processEvents();
    if (argc > 2 && qstrcmp(argv[2], "--warm-up") == 0) {
        WarmUpDialog();
        QCoreApplication::processEvents();
    }
    const TShown shown = ShowDialogOnce();
    std::printf("%.6f %ld\n", shown.Seconds, shown.Faults);
    return 0;
}

BENCHMARK(DialogShownFirst)->Arg(0)->Arg(1)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(DialogShownLater)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
