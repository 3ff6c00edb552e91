// Start-up: from starting the host to its window's first paint, against a program that only
// shows an empty Qt window, alternately in one run (each a fresh process).
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
// Seconds from starting `program` to its end, which comes right after its first paint.
double StartToFirstPaint(const QString &program)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVREL_HOST_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(program, {});
    if (!child.waitForFinished(30000) || child.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void HostStartUp(benchmark::State &state)
{
    std::vector<double> host, minimal;
    for (auto _ : state) {
        const double m = StartToFirstPaint(QStringLiteral(TAVREL_MINIMAL_WINDOW));
        const double h = StartToFirstPaint(QStringLiteral(TAVREL_HOST));
        if (m < 0 || h < 0) {
            state.SkipWithError("a child process failed");
            return;
        }
        minimal.push_back(m);
        host.push_back(h);
        state.SetIterationTime(h);
    }
    state.counters["minimal_ms"] = Median(minimal) * 1000;
    state.counters["host_ms"] = Median(host) * 1000;
    state.counters["host/minimal"] = Median(host) / Median(minimal);
}
} // namespace

BENCHMARK(HostStartUp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
