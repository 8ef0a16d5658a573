// Wall time from process start to the first idle event loop, Kelbo against an empty Qt Widgets program,
// each in a fresh home on the offscreen platform. The two run alternately, so a busy machine weighs on
// both alike; the ratio is the figure that matters.
//
// Each program reports the moment it went idle (IdleMark.h), so quitting is left out: the empty program
// sets up its fonts only while quitting (Qt's font database does that on destruction), and Kelbo saves
// its settings to disk, neither of which is start-up. The time to the end of the process is kept beside
// it as the "_exit" figures.
#include "../BenchHome.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

struct Run {
    double idleMs = -1; // negative when the program failed or never said it went idle
    double exitMs = -1;
};

long long nowNs()
{
    return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Run runOnce(const QString& program, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    const long long start = nowNs();
    p.start(program, {});
    const bool finished = p.waitForFinished(60000);
    const long long end = nowNs();
    Run run;
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return run;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("idle ")) {
            bool ok = false;
            const long long idle = line.mid(5).trimmed().toLongLong(&ok);
            if (ok && idle >= start && idle <= end)
                run.idleMs = double(idle - start) / 1e6;
        }
    }
    run.exitMs = double(end - start) / 1e6;
    return run;
}

void BM_StartupKelboAgainstEmptyQtWidgets(benchmark::State& state)
{
    QTemporaryDir home;
    const QProcessEnvironment env
        = homeOfItsOwn(home.path(), "kelbo-bench-" + QString::number(QCoreApplication::applicationPid()));
    Run kelbo { 0, 0 };
    Run empty { 0, 0 };
    for (auto _ : state) {
        const Run e = runOnce(QStringLiteral(BENCH_EMPTY), env);
        const Run k = runOnce(QStringLiteral(BENCH_KELBO), env);
        if (e.idleMs < 0 || k.idleMs < 0) {
            state.SkipWithError("a program did not reach its event loop");
            return;
        }
        empty.idleMs += e.idleMs;
        empty.exitMs += e.exitMs;
        kelbo.idleMs += k.idleMs;
        kelbo.exitMs += k.exitMs;
    }
    const double n = double(state.iterations());
    state.counters["empty_ms"] = empty.idleMs / n;
    state.counters["kelbo_ms"] = kelbo.idleMs / n;
    state.counters["ratio"] = kelbo.idleMs / empty.idleMs;
    state.counters["empty_exit_ms"] = empty.exitMs / n;
    state.counters["kelbo_exit_ms"] = kelbo.exitMs / n;
    state.counters["ratio_exit"] = kelbo.exitMs / empty.exitMs;
}

} // namespace

BENCHMARK(BM_StartupKelboAgainstEmptyQtWidgets)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
