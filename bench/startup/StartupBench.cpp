// Wall time from process start to the first idle event loop, Kelbo against an empty Qt Widgets program,
// each in a fresh home on the offscreen platform. The two run alternately, so a busy machine weighs on
// both alike; the ratio is the figure that matters.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Milliseconds until the program ended; negative when it failed.
double runOnce(const QString& program, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(program, {});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_StartupKelboAgainstEmptyQtWidgets(benchmark::State& state)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KELBO_STANDIN_WORKSPACE",
               "kelbo-bench-" + QString::number(QCoreApplication::applicationPid()));
    double kelbo = 0;
    double empty = 0;
    for (auto _ : state) {
        const double e = runOnce(QStringLiteral(BENCH_EMPTY), env);
        const double k = runOnce(QStringLiteral(BENCH_KELBO), env);
        if (e < 0 || k < 0) {
            state.SkipWithError("a program did not reach its event loop");
            return;
        }
        empty += e;
        kelbo += k;
    }
    const double n = double(state.iterations());
    state.counters["empty_ms"] = empty / n;
    state.counters["kelbo_ms"] = kelbo / n;
    state.counters["ratio"] = kelbo / empty;
}

} // namespace

BENCHMARK(BM_StartupKelboAgainstEmptyQtWidgets)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
