// Wall time from process start to the first idle event loop, Kelbo against an empty Qt Widgets program,
// each in a fresh home, on the offscreen platform and on X11. The two run alternately, so a busy machine
// weighs on both alike; the ratio of their medians is the figure that matters.
//
// Each program reports the moment it went idle (IdleMark.h), so quitting is left out: the empty program
// sets up its fonts only while quitting (Qt's font database does that on destruction), and Kelbo saves
// its settings to disk, neither of which is start-up. The time to the end of the process is kept beside
// it as the "_exit" figures.
//
// The X11 figures need a display with a window manager, as users have: run the bench through
// bench/on-x11.sh. Without a display they are skipped.
#include "../BenchHome.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupKelboAgainstEmptyQtWidgets(benchmark::State& state, const char* platform)
{
    if (QString::fromLatin1(platform) == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run the bench through bench/on-x11.sh");
        return;
    }
    QTemporaryDir home;
    const QProcessEnvironment env = homeOfItsOwn(
        home.path(), "kelbo-bench-" + QString::number(QCoreApplication::applicationPid()), platform);
    std::vector<double> kelboIdle, emptyIdle, kelboExit, emptyExit;
    for (auto _ : state) {
        const Run e = runOnce(QStringLiteral(BENCH_EMPTY), env);
        const Run k = runOnce(QStringLiteral(BENCH_KELBO), env);
        if (e.idleMs < 0 || k.idleMs < 0) {
            state.SkipWithError("a program did not reach its event loop");
            return;
        }
        emptyIdle.push_back(e.idleMs);
        emptyExit.push_back(e.exitMs);
        kelboIdle.push_back(k.idleMs);
        kelboExit.push_back(k.exitMs);
    }
    // Medians: a run that another process on the machine delayed says nothing of either program.
    state.counters["empty_ms"] = median(emptyIdle);
    state.counters["kelbo_ms"] = median(kelboIdle);
    state.counters["ratio"] = median(kelboIdle) / median(emptyIdle);
    state.counters["empty_exit_ms"] = median(emptyExit);
    state.counters["kelbo_exit_ms"] = median(kelboExit);
    state.counters["ratio_exit"] = median(kelboExit) / median(emptyExit);
}

} // namespace

BENCHMARK_CAPTURE(BM_StartupKelboAgainstEmptyQtWidgets, offscreen, "offscreen")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_StartupKelboAgainstEmptyQtWidgets, x11, "xcb")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_MAIN();
