// Start-up: from starting the host to its window's first paint, against a program that only
// shows an empty Qt window, and the same window with one line of text, in turn in one run (each
// a fresh process).
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {
// Seconds from starting `program` to its end, which comes right after its first paint.
double StartToFirstPaint(const QString &program, const QStringList &arguments = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVREL_HOST_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    child.start(program, arguments);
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
    std::vector<double> host, minimal, oneLine;
    for (auto _ : state) {
        const double m = StartToFirstPaint(QStringLiteral(TAVREL_MINIMAL_WINDOW));
        const double l = StartToFirstPaint(QStringLiteral(TAVREL_MINIMAL_WINDOW), {QStringLiteral("--one-line")});
        const double h = StartToFirstPaint(QStringLiteral(TAVREL_HOST));
        if (m < 0 || l < 0 || h < 0) {
            state.SkipWithError("a child process failed");
            return;
        }
        minimal.push_back(m);
        oneLine.push_back(l);
        host.push_back(h);
        state.SetIterationTime(h);
    }
    state.counters["minimal_ms"] = Median(minimal) * 1000;
    state.counters["one_line_ms"] = Median(oneLine) * 1000;
    state.counters["host_ms"] = Median(host) * 1000;
    state.counters["host/minimal"] = Median(host) / Median(minimal);
    state.counters["host/one_line"] = Median(host) / Median(oneLine);
}
} // namespace

BENCHMARK(HostStartUp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
