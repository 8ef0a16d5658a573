// The stand-in desktop against peers that misbehave: connections that never say who they are, and lines
// without end. They are dropped, the descriptors come back, and real applications still join.
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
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
