// The stand-in desktop against peers that misbehave: connections that never say who they are, lines without
// end, more applications than it takes, messages sent while Kelbo waits for a reply, bursts of applications
// joining and leaving. They are dropped or bounded, the descriptors come back, the listening socket stays,
// and real applications still join.
#include "StandinClient.h"
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"
#include "support/WarningCapture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonObject>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

const QString kAi = "/Applications/Adobe Illustrator 2025/Adobe Illustrator 2025.app";

qsizetype openDescriptors()
{
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

QByteArray hello(const QString& bundlePath, const QString& padding = {})
{
    QJsonObject m { { "type", "hello" },
                    { "bundleId", "com.adobe.illustrator" },
                    { "bundlePath", bundlePath },
                    { "executablePath", bundlePath + "/Contents/MacOS/Adobe Illustrator" },
                    { "pid", 4242 } };
    if (!padding.isEmpty())
        m["padding"] = padding;
    return StandinProtocol::encode(m);
}

std::unique_ptr<QLocalSocket> connectedPeer()
{
    auto s = std::make_unique<QLocalSocket>();
    s->connectToServer(StandinProtocol::socketName());
    EXPECT_TRUE(s->waitForConnected(5000));
    return s;
}

bool closedByDesktop(QLocalSocket& s)
{
    return s.state() == QLocalSocket::UnconnectedState;
}

class StandinPeerFaultTest : public ::testing::Test
{
protected:
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    LinuxWorkspace workspace { desktop };
};

} // namespace

TEST_F(StandinPeerFaultTest, SilentConnectionsAreCappedAndDroppedAndTheDescriptorsComeBack)
{
    ASSERT_TRUE(desktop->isListening());
    desktop->setHelloTimeout(1500);
    const qsizetype before = openDescriptors();
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);

    std::vector<std::unique_ptr<QLocalSocket>> silent;
    for (int i = 0; i < StandinDesktop::kMaxUnjoined + 20; ++i) {
        silent.push_back(connectedPeer());
        QCoreApplication::processEvents(); // the desktop takes each in, as it would from its event loop
    }
    // Those beyond the cap are closed at once, the rest once their time to say hello is up.
    KTRY_VERIFY_WITH_TIMEOUT(
        std::count_if(silent.begin(), silent.end(), [](const auto& s) { return closedByDesktop(*s); }) >= 20,
        10000);
    KTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(silent.begin(), silent.end(), [](const auto& s) { return closedByDesktop(*s); }), 20000);

    // Still serving: an application that says hello joins.
    auto real = connectedPeer();
    real->write(hello(kAi));
    real->flush();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    EXPECT_EQ(workspace.runningApplications().size(), 2);
    QTest::qWait(2000); // longer than the time to say hello: a joined application stays
    EXPECT_FALSE(closedByDesktop(*real));
    EXPECT_EQ(workspace.runningApplications().size(), 2);

    silent.clear();
    real.reset();
    KTRY_COMPARE_WITH_TIMEOUT(workspace.runningApplications().size(), 1, 10000);
    KTRY_COMPARE_WITH_TIMEOUT(openDescriptors(), before, 10000);
}

TEST_F(StandinPeerFaultTest, ALineLongerThanTheCapDropsTheConnection)
{
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);
    const qsizetype cap = StandinProtocol::LineReader::kMaxLineBytes;

    // Just under the cap is still a message.
    auto large = connectedPeer();
    const QByteArray fits = hello(kAi, QString(cap - hello(kAi).size() - 40, 'x'));
    ASSERT_LE(fits.size() - 1, cap);
    large->write(fits);
    large->flush();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);

    // Sent in pieces, before and after hello.
    struct Case {
        const char* name;
        bool joinFirst;
    };
    for (const Case c : { Case { "before hello", false }, Case { "after hello", true } }) {
        SCOPED_TRACE(c.name);
        auto peer = connectedPeer();
        if (c.joinFirst) {
            peer->write(hello(kAi + "/../Other.app"));
            peer->flush();
            KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 2, 10000);
        }
        const QByteArray piece(4096, 'y');
        for (qsizetype sent = 0; sent <= cap && !closedByDesktop(*peer); sent += piece.size()) {
            peer->write(piece);
            peer->waitForBytesWritten(1000);
            QCoreApplication::processEvents();
        }
        KTRY_VERIFY_WITH_TIMEOUT(closedByDesktop(*peer), 10000);
        if (c.joinFirst)
            KTRY_COMPARE_WITH_TIMEOUT(terminated.count(), 1, 10000);
    }
    EXPECT_FALSE(closedByDesktop(*large)) << "the others stay";
    EXPECT_EQ(workspace.runningApplications().size(), 2);
}

TEST_F(StandinPeerFaultTest, JoinedApplicationsAreCappedAndTheListeningSocketStays)
{
    kelbotest::WarningCapture capture;
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    constexpr int kBeyond = 5;
    std::vector<std::unique_ptr<QLocalSocket>> fakes;
    for (int i = 0; i < StandinDesktop::kMaxJoined + kBeyond; ++i) {
        fakes.push_back(connectedPeer());
        fakes.back()->write(hello(QStringLiteral("/Fake/%1.app").arg(i)));
        fakes.back()->flush();
        QCoreApplication::processEvents();
    }
    KTRY_COMPARE_WITH_TIMEOUT(workspace.runningApplications().size(), StandinDesktop::kMaxJoined + 1, 10000);
    KTRY_COMPARE_WITH_TIMEOUT(
        std::count_if(fakes.begin(), fakes.end(), [](const auto& s) { return closedByDesktop(*s); }),
        qsizetype(kBeyond), 10000);
    EXPECT_EQ(capture.warnings().filter("refused").size(), kBeyond)
        << capture.warnings().join('\n').toStdString();
    EXPECT_TRUE(desktop->isListening());

    // Once they are gone, an application joins again.
    fakes.clear();
    KTRY_COMPARE_WITH_TIMEOUT(workspace.runningApplications().size(), 1, 10000);
    const qsizetype before = launched.count();
    auto real = connectedPeer();
    real->write(hello(kAi));
    real->flush();
    KTRY_VERIFY_WITH_TIMEOUT(launched.count() > before, 10000);
    EXPECT_EQ(workspace.runningApplications().size(), 2);
}

// The toolkit closes a server whose accept fails and removes its socket file: without a descriptor to spare
// for a moment, no application could join for the rest of the run.
TEST_F(StandinPeerFaultTest, TheListeningSocketOutlivesAMomentWithoutDescriptors)
{
    ASSERT_TRUE(desktop->isListening());
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    // Waiting in the backlog, not yet taken in.
    auto waiting = connectedPeer();
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    {
        // Every descriptor number up to the limit taken, until the server has tried to take the peer in.
        std::vector<int> fillers;
        const auto release = qScopeGuard([&] {
            for (const int fd : fillers)
                ::close(fd);
            ::setrlimit(RLIMIT_NOFILE, &original);
        });
        rlimit low = original;
        low.rlim_cur = rlim_t(openDescriptors() + 8);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            fillers.push_back(fd);
        ASSERT_EQ(errno, EMFILE);
        KTRY_VERIFY_WITH_TIMEOUT(!desktop->isListening(), 10000);
    }
    waiting.reset();
    KTRY_VERIFY_WITH_TIMEOUT(desktop->isListening(), 10000);
    auto real = connectedPeer();
    real->write(hello(kAi));
    real->flush();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
}

// While Kelbo waits for its reply, a peer's other messages wait too, a few of them: one that sends more is
// disconnected at once, instead of filling memory until it answers.
TEST_F(StandinPeerFaultTest, WhatAPeerSendsWhileARequestWaitsIsBounded)
{
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    QSignalSpy terminated(&workspace, &Workspace::applicationTerminated);
    struct Case {
        const char* name;
        int before; // messages sent before the reply
        bool answered;
    };
    int n = 0;
    for (const Case& c : { Case { "a few", StandinDesktop::kMaxQueuedWhileWaiting - 1, true },
                           Case { "a flood", 20000, false } }) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/Applications/Peer %1.app").arg(++n);
        StandinClient peer({ "com.example.peer", path, path + "/Contents/MacOS/Peer", 4242 });
        peer.answer = [&peer, count = c.before](const QJsonObject& request) {
            for (int i = 0; i < count; ++i)
                peer.send({ { "type", "activated" } });
            // Sent after them, in order.
            peer.send({ { "type", "reply" },
                        { "id", request.value("id") },
                        { "ok", true },
                        { "result", "answer" } });
            return QJsonObject();
        };
        peer.start();
        KTRY_COMPARE_WITH_TIMEOUT(launched.count(), n, 10000);

        const StandinDesktop::Reply reply = desktop->request(path, "documentHasTextSelection");
        EXPECT_EQ(reply.ok, c.answered) << reply.error.toStdString();
        if (c.answered) {
            EXPECT_EQ(reply.result.toString(), "answer");
            // What came meanwhile is handled afterwards.
            KTRY_COMPARE_WITH_TIMEOUT(workspace.frontApplication().bundlePath, path, 10000);
        } else {
            EXPECT_EQ(reply.error, "Connection is invalid.");
            KTRY_VERIFY_WITH_TIMEOUT(!desktop->hasApplicationAt(path), 10000);
        }
    }
    EXPECT_TRUE(desktop->isListening());
}

// Peers that join and leave by the thousand while Illustrator is in front: observers hear of the burst as a
// few notifications of its net outcome, not two for each peer, and Illustrator is still in front.
TEST_F(StandinPeerFaultTest, ABurstOfPeersJoiningAndLeavingReachesObserversAsItsNetOutcome)
{
    QSignalSpy launched(&workspace, &Workspace::applicationLaunched);
    auto ai = connectedPeer();
    ai->write(hello(kAi));
    ai->write(StandinProtocol::encode({ { "type", "activated" } }));
    ai->flush();
    KTRY_COMPARE_WITH_TIMEOUT(launched.count(), 1, 10000);
    KTRY_COMPARE_WITH_TIMEOUT(workspace.frontApplication().bundlePath, kAi, 10000);

    int notifications = 0;
    for (const auto signal : { &Workspace::applicationLaunched, &Workspace::applicationActivated,
                               &Workspace::applicationTerminated })
        QObject::connect(&workspace, signal, &workspace, [&notifications] { ++notifications; });
    constexpr int kPeers = 1000;
    std::atomic<bool> done { false };
    std::thread flood([name = StandinProtocol::socketName(), &done] {
        for (int i = 0; i < kPeers; ++i) {
            QLocalSocket peer;
            peer.connectToServer(name);
            if (peer.waitForConnected(5000)) {
                peer.write(hello(QStringLiteral("/Fake/%1.app").arg(i)));
                peer.waitForBytesWritten(5000);
            }
        }
        done = true;
    });
    // The event loop as Kelbo runs it, without the pauses of a test's waits.
    for (QDeadlineTimer deadline(60000); !done && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    flood.join();
    ASSERT_TRUE(done);
    KTRY_COMPARE_WITH_TIMEOUT(workspace.runningApplications().size(), 2, 10000);
    const int settled = notifications;
    KTRY_COMPARE_WITH_TIMEOUT(notifications, settled, 10000);
    EXPECT_LT(notifications, kPeers / 10);
    EXPECT_EQ(workspace.frontApplication().bundlePath, kAi);
}

TEST(StandinLineReader, SplitsLinesAcrossPiecesAndStopsAtTheCap)
{
    StandinProtocol::LineReader reader;
    QStringList seen;
    const auto onMessage = [&seen](const QJsonObject& m) { seen << m.value("n").toString(); };
    EXPECT_TRUE(reader.feed("{\"n\":\"a\"}\n{\"n\":", onMessage));
    EXPECT_TRUE(reader.feed("\"b\"}", onMessage));
    EXPECT_TRUE(reader.feed("\nnot json\n[1]\n\n{\"n\":\"c\"}\n", onMessage));
    EXPECT_EQ(seen, (QStringList { "a", "b", "c" }));

    const qsizetype cap = StandinProtocol::LineReader::kMaxLineBytes;
    EXPECT_TRUE(reader.feed(QByteArray(cap, ' '), onMessage)) << "a line of exactly the cap";
    EXPECT_TRUE(reader.feed("\n", onMessage));
    EXPECT_TRUE(reader.feed(QByteArray(cap - 1, ' '), onMessage));
    EXPECT_FALSE(reader.feed("  ", onMessage));
}

TEST(LinuxPlatformStart, RaisesTheSoftDescriptorLimitToTheHardOne)
{
    rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit low = original;
    low.rlim_cur = std::min<rlim_t>(256, original.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    LinuxPlatform::raiseDescriptorLimit();
    rlimit now {};
    ::getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, original.rlim_max);
    EXPECT_EQ(now.rlim_max, original.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &original);
}
