// A script hotkey pressed to its request reaching the stand-in Illustrator: the press comes from the
// Hotkeys port, Kelbo composes and compiles the AppleScript and sends the request over the stand-in
// desktop; a peer thread plays Illustrator, notes when the request arrives and answers at once. The time
// until arrival is Kelbo's own; the round trip adds the peer's answer.
#include "app/App.h"
#include "common/AliasConvert.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/ShortcutPrefs.h"
#include "platform/Hotkeys.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/StandinProtocol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Steady-clock tick count stamped by the peer thread when a doJavaScriptFile request arrives and
// read by the benchmark thread, hence atomic; 0 means nothing has arrived since the iteration
// reset it.
std::atomic<Clock::rep> g_arrival { 0 };
// Set by main once the benchmarks have run; the peer sees it within about 100 ms because each wait
// for data times out after that long.
std::atomic<bool> g_stop { false };
// Written in main before the peer thread starts and only read by that thread afterwards.
QString g_bundle;

// Plays one Illustrator on the stand-in desktop from its own thread, with blocking socket calls.
void peer()
{
    // The socket belongs to the peer thread, which runs no event loop, so every call on it is a
    // blocking wait or an explicit flush.
    QLocalSocket socket;
    socket.connectToServer(StandinProtocol::socketName());
    // On failure the thread just ends; main then finds no launched application after 10 s and
    // exits with 1.
    if (!socket.waitForConnected(10000))
        return;
    socket.write(StandinProtocol::encode({ { "type", "hello" },
                                           { "bundleId", "com.adobe.illustrator" },
                                           { "bundlePath", g_bundle },
                                           { "executablePath", g_bundle + "/Contents/MacOS/Adobe Illustrator" },
                                           { "pid", double(QCoreApplication::applicationPid()) } }));
    socket.write(StandinProtocol::encode({ { "type", "activated" } }));
    // Both messages must be written before the read loop starts, since nothing else would push
    // them out.
    socket.waitForBytesWritten(10000);
    QByteArray buffer;
    while (!g_stop) {
        if (!socket.waitForReadyRead(100)) {
            if (socket.state() != QLocalSocket::ConnectedState)
                return;
            continue;
        }
        // Bytes are appended, not replaced, so a message split across two reads can still be taken
        // once the rest has come.
        buffer += socket.readAll();
        StandinProtocol::takeMessages(buffer, [&](const QJsonObject& m) {
            if (m.value("type").toString() != "request")
                return;
            // Only this op stamps the arrival, but every request of any op gets an ok reply with
            // its own id.
            if (m.value("op").toString() == "doJavaScriptFile")
                g_arrival = Clock::now().time_since_epoch().count();
            socket.write(StandinProtocol::encode({ { "type", "reply" }, { "id", m.value("id") }, { "ok", true } }));
            socket.flush();
        });
    }
}

constexpr qint64 kScriptId = 5;

void BM_ScriptHotkeyToRequestArrival(benchmark::State& state)
{
    double roundTripMs = 0;
    // Each iteration is one press: the manual time runs from start to the stamped arrival, and the
    // round trip runs from start until emit returns.
    for (auto _ : state) {
        g_arrival = 0;
        const auto start = Clock::now();
        emit Platform::hotkeys().pressed(kScriptId);
        const auto end = Clock::now();
        // No stamp by the time emit returned means the request never reached the peer, so the run
        // is marked failed and stops.
        if (g_arrival == 0) {
            state.SkipWithError("the request did not reach the peer");
            break;
        }
        // The tick count is rebuilt into a time point of the same clock: an arrival 2.5 ms after
        // start gives 0.0025 s, which Unit(kMillisecond) reports as 2.5.
        const auto arrival = Clock::time_point(Clock::duration(g_arrival.load()));
        state.SetIterationTime(std::chrono::duration<double>(arrival - start).count());
        roundTripMs += std::chrono::duration<double, std::milli>(end - start).count();
    }
    // kAvgIterations divides the summed round trips by the iteration count, so three presses of 4,
    // 5 and 6 ms report 5.
    state.counters["round_trip_ms"] = benchmark::Counter(roundTripMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScriptHotkeyToRequestArrival)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KELBO_STANDIN_WORKSPACE", "kelbo-bench-" + QByteArray::number(::getpid()));
    // Test mode points QStandardPaths at test locations, so the run does not write into the user's
    // own settings.
    QStandardPaths::setTestModeEnabled(true);
    App app(argc, argv);
    LinuxPlatform::install();

    QTemporaryDir dir;
    g_bundle = dir.filePath("Adobe Illustrator 2025/Adobe Illustrator 2025.app");
    QDir().mkpath(g_bundle + "/Contents");
    const QString script = dir.filePath("Adobe Illustrator 2025/Presets.localized/en_US/Scripts/Run.jsx");
    QDir().mkpath(QFileInfo(script).path());
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    f.close();
    app.curentAppNativePath = g_bundle;

    std::thread illustrator(peer);
    QSignalSpy launched(&Platform::workspace(), &Workspace::applicationLaunched);
    if (!QTest::qWaitFor([&] { return launched.count() > 0; }, 10000)) {
        std::fprintf(stderr, "the peer did not join the stand-in desktop\n");
        return 1;
    }
    // The entry under kScriptId pairs the shortcut text with the alias of the empty script, and it
    // must be in place before activate.
    ShortcutPrefs::pScriptDic = ShortcutPrefs::ScriptDic {
        { kScriptId, { QString::fromUtf8("\u2325\u2318,map_F12"), AliasConvert::toAliasString(FolderItem(script)) } }
    };
    HotkeyNEW::activate();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The peer is stopped and joined before the hotkeys and the platform are torn down.
    g_stop = true;
    illustrator.join();
    HotkeyNEW::deactivate();
    Platform::reset();
    return 0;
}
