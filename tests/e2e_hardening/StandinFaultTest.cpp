// A stand-in Illustrator that never answers or quits in the middle of a request: the request ends, with
// no crash, and Kelbo's side goes on.
#include "support/StandinIllustratorFixture.h"

#include <QElapsedTimer>
#include <csignal>
#include <thread>

using namespace kelbotest;

namespace {

class StandinFaultTest : public StandinIllustratorFixture
{
protected:
    // A script that keeps the stand-in busy for good: it never replies.
    QString endlessScript()
    {
        const QString path = dir.filePath("Scripts/endless.jsx");
        writeFile(path, "while (true) {}\n");
        return path;
    }
    bool requestReceived(const QString& op) const { return !standin.log("op", op).isEmpty(); }
};

TEST_F(StandinFaultTest, AnIllustratorThatNeverAnswersTimesOut)
{
    desktop->setRequestTimeout(1500);
    QElapsedTimer clock;
    clock.start();
    const ScriptResult run = runScriptFile(endlessScript());
    const qint64 elapsed = clock.elapsed();
    // The script's try catches the time-out: it ends without a result.
    EXPECT_TRUE(run.ok);
    EXPECT_FALSE(run.value.isValid());
    EXPECT_GE(elapsed, 1500);
    EXPECT_LT(elapsed, 1500 + kWait);
    EXPECT_TRUE(requestReceived("doJavaScriptFile"));

    // Still stuck: the next request (the selection test) times out as well and answers false.
    auto selection = host.compile(
        tell(bundle,
             "if (exists document 1) then\nif (not (exists selection)) or class of selection is not "
             "text then\nreturn false\nelse\nreturn true\nend if\nelse\nreturn false\nend if"));
    ASSERT_TRUE(selection);
    EXPECT_FALSE(selection->execute().booleanValue());
    EXPECT_TRUE(desktop->hasApplicationAt(bundle));
    standin.process().kill(); // it would never read "quit"
    standin.process().waitForFinished(kWait);
}

TEST_F(StandinFaultTest, AnIllustratorThatQuitsMidRequestEndsTheRequest)
{
    for (const int signal : { SIGKILL, SIGTERM }) {
        SCOPED_TRACE(signal);
        if (standin.process().state() != QProcess::Running)
            SetUp();
        const QString script = endlessScript();
        QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);
        const qint64 pid = standin.process().processId();
        // Kelbo's side blocks in the request: another thread ends the stand-in once it is running the
        // script.
        std::thread quitter([this, pid, signal] {
            QElapsedTimer clock;
            clock.start();
            while (!requestReceived("doJavaScriptFile") && clock.elapsed() < kWait)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::kill(pid_t(pid), signal);
        });
        QElapsedTimer clock;
        clock.start();
        const ScriptResult run = runScriptFile(script);
        const qint64 elapsed = clock.elapsed();
        quitter.join();
        EXPECT_TRUE(run.ok);
        EXPECT_FALSE(run.value.isValid());
        EXPECT_LT(elapsed, qint64(StandinDesktop::kDefaultRequestTimeoutMs)) << "the end of the connection "
                                                                                "ends the wait";
        KTRY_COMPARE_WITH_TIMEOUT(terminated.count(), 1, kWait);
        EXPECT_FALSE(desktop->hasApplicationAt(bundle));
        const ScriptResult after = runScriptFile(script);
        EXPECT_FALSE(after.ok) << "nothing is running there any more";
        standin.process().waitForFinished(kWait);
        QFile::remove(log);
    }
}

} // namespace
