// The real Kelbo serving an Illustrator in front while fake applications join and leave by the thousand: the
// desktop's quit request is heard at once, not behind a panel rebuilt for every one that left.
#include "platform/linux/StandinProtocol.h"
#include "support/StandinIllustrator.h"
#include "support/TestTimeouts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kWait = 60000; // a loaded machine starts a Qt program slowly
// A quit held up behind the leaving; far above what a loaded machine takes to quit.
constexpr int kQuitWithinMs = 30000;

QByteArray hello(int n)
{
    const QString path = QStringLiteral("/Applications/Fake %1.app").arg(n);
    return QJsonDocument(QJsonObject { { "type", "hello" },
                                       { "bundleId", "com.example.fake" },
                                       { "bundlePath", path },
                                       { "executablePath", path + "/Contents/MacOS/Fake" },
                                       { "pid", 4242 } })
               .toJson(QJsonDocument::Compact)
        + '\n';
}

// The processor time a process has used, in clock ticks.
qint64 processorTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // utime and stime follow the command name, whose closing parenthesis ends the only free text.
    const QList<QByteArray> fields = f.readAll().split(')').last().trimmed().split(' ');
    return fields.value(11).toLongLong() + fields.value(12).toLongLong();
}

// True once the process has used no processor time for ms milliseconds, asked again and again.
class IdleWatch
{
public:
    explicit IdleWatch(qint64 pid)
        : m_pid(pid)
    {
        m_since.start();
    }
    bool idleFor(int ms)
    {
        const qint64 ticks = processorTicks(m_pid);
        if (ticks != m_ticks) {
            m_ticks = ticks;
            m_since.restart();
        }
        return m_since.elapsed() >= ms;
    }

private:
    qint64 m_pid;
    qint64 m_ticks = -1;
    QElapsedTimer m_since;
};

TEST(KelboPeerFlood, TheDesktopsQuitRequestIsHeardAsPeersLeave)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment env = kelbotest::sessionEnvironment(home.path());
    QProcess kelbo;
    ASSERT_TRUE(kelbotest::startKelbo(kelbo, env, kWait));
    kelbotest::StandinIllustrator illustrator;
    ASSERT_TRUE(kelbotest::startOnDemo(illustrator, env, home.path(), kWait));
    ASSERT_TRUE(illustrator.tell("activate"));
    // Kelbo serves it: its Paste Plain Text key (Option-V) asks whether the document has a text selection.
    ASSERT_TRUE(illustrator.tell("key 9 2048"));
    KTRY_VERIFY_WITH_TIMEOUT(!illustrator.log("op", "documentHasTextSelection").isEmpty(), kWait);

    // Fake applications say who they are, and leave together once Kelbo has taken them in.
    constexpr int kPeers = 3000;
    std::atomic<int> joined { 0 };
    std::atomic<bool> leave { false };
    std::atomic<bool> left { false };
    const QString name = StandinProtocol::socketPath(env.value("KELBO_STANDIN_WORKSPACE"));
    std::thread peers([name, &joined, &leave, &left] {
        std::vector<std::unique_ptr<QLocalSocket>> sockets;
        for (int i = 0; i < kPeers; ++i) {
            auto peer = std::make_unique<QLocalSocket>();
            peer->connectToServer(name);
            if (!peer->waitForConnected(5000))
                continue;
            peer->write(hello(i));
            if (peer->waitForBytesWritten(5000))
                ++joined;
            sockets.push_back(std::move(peer));
        }
        while (!leave)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sockets.clear();
        left = true;
    });
    const auto joinPeers = qScopeGuard([&] {
        leave = true;
        peers.join();
    });
    KTRY_COMPARE_WITH_TIMEOUT(joined.load(), kPeers, kWait);
    IdleWatch kelboIdle(kelbo.processId());
    KTRY_VERIFY_WITH_TIMEOUT(kelboIdle.idleFor(500), kWait);

    const qint64 idleTicks = processorTicks(kelbo.processId());
    leave = true;
    KTRY_VERIFY_WITH_TIMEOUT(left.load(), kWait);
    // The quit comes while Kelbo handles their leaving, if that takes it a moment.
    QTest::qWaitFor([&] { return processorTicks(kelbo.processId()) > idleTicks + 1; }, 500);
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(kelbo.processId()), SIGTERM);
    const bool quit = kelbo.waitForFinished(kWait);
    const qint64 took = clock.elapsed();
    if (!quit)
        kelbo.kill();
    ASSERT_TRUE(quit);
    EXPECT_LT(took, kelbotest::scaledTimeout(kQuitWithinMs));
    EXPECT_EQ(kelbo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelbo.exitCode(), 0);
}

} // namespace
