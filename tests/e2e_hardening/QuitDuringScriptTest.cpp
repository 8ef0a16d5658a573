// The desktop's quit request (SIGTERM) while Kelbo waits for a running script: the wait ends at once, the
// quit handler runs once the event loop does, and the script's program is left to finish on its own.
#include "platform/linux/LinuxDesktop.h"
#include "support/StandinIllustratorFixture.h"
#include "support/TestTimeouts.h"

#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace kelbotest;

namespace {

// Only a wait that the quit never ended runs this long: far below the 120 s a script request waits, far
// above what a loaded machine takes to quit.
constexpr int kQuitWithinMs = 30000;

class QuitDuringScriptTest : public StandinIllustratorFixture
{
protected:
    // A program that notes its process id in the marker file and then runs for longer than any test.
    QString slowProgram(const QString& folder, const QString& name)
    {
        const QString path = dir.filePath(folder + "/" + name);
        writeFile(path, "#!/bin/sh\necho $$ > \"$KELBO_TEST_MARKER\"\nexec sleep 120\n");
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }
    qint64 markedPid() const
    {
        QFile f(marker);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }

    QString marker = dir.filePath("started");
};

TEST_F(QuitDuringScriptTest, AQuitSignalEndsTheWaitForARunningScript)
{
    const QString endless = dir.filePath("Scripts/endless.jsx");
    writeFile(endless, "while (true) {}\n");
    const QString runner = slowProgram("runner", "runAppleScript.scpt");
    const QString fakeOsascript = slowProgram("bin", "osascript");
    qputenv("KELBO_TEST_MARKER", marker.toUtf8());
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFileInfo(fakeOsascript).absolutePath().toUtf8() + ":" + oldPath);

    struct Case {
        const char* name;
        std::function<bool()> started; // the script runs and Kelbo waits for it
        std::function<void()> run;
        bool leavesAProgram;
    };
    const Case cases[] = {
        { "a script in Illustrator", [&] { return !standin.log("op", "doJavaScriptFile").isEmpty(); },
          [&] { runScriptFile(endless); }, false },
        { "a compiled script program", [&] { return markedPid() > 0; },
          [&] { host.runCompiledScriptFile(runner, { "x" }); }, true },
        { "osascript", [&] { return markedPid() > 0; }, [&] { host.runJavaScriptForAutomation(endless); },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(marker);
        std::optional<LinuxDesktop> linuxDesktop(std::in_place);
        int quits = 0;
        linuxDesktop->setQuitHandler([&] { ++quits; });
        // The wait blocks this thread: another one asks to quit once the script is running.
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> signalledAt { -1 };
        std::thread quitter([&] {
            while (!c.started() && clock.elapsed() < kWait)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            signalledAt = clock.elapsed();
            ::kill(::getpid(), SIGTERM);
        });
        c.run();
        const qint64 returnedAt = clock.elapsed();
        quitter.join();
        ASSERT_TRUE(c.started());
        EXPECT_LT(returnedAt - signalledAt, scaledTimeout(kQuitWithinMs))
            << "the quit request ended the wait";
        KTRY_COMPARE_WITH_TIMEOUT(quits, 1, kWait);
        if (c.leavesAProgram) {
            const qint64 pid = markedPid();
            ASSERT_GT(pid, 0);
            EXPECT_EQ(::kill(pid_t(pid), 0), 0) << "the script's program still runs";
            ::kill(pid_t(pid), SIGKILL);
        }
    }
    qputenv("PATH", oldPath);
    standin.process().kill(); // busy with the endless script, it would never read "quit"
    standin.process().waitForFinished(kWait);
}

} // namespace
