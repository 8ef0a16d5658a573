// One Kelbo per session: the first start holds the session, a later one reaches it and asks it forward, and
// a session whose holder is gone, however it went, is free again.
#include "platform/linux/SessionInstance.h"

#include "support/X11Session.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Claim = SessionInstance::Claim;

class SessionInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The user's private folder is made under the temporary folder, here this test's own.
        qputenv("TMPDIR", dir.path().toUtf8());
        qunsetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
        if (!oldRuntime.isNull())
            qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    // A socket file nobody listens on, as a process killed outright leaves it.
    static bool leaveDeadSocket(const QString& path)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = QFile::encodeName(path);
        qstrncpy(address.sun_path, bytes.constData(), sizeof address.sun_path);
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return bound;
    }

    QTemporaryDir dir;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
};

} // namespace

TEST_F(SessionInstanceTest, ALaterStartAsksTheRunningOneForwardOnceAndOtherSessionsAreTheirOwn)
{
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);

    SessionInstance second("kelbo-session-a");
    EXPECT_EQ(second.claim(), Claim::AskedTheRunningOne);
    EXPECT_EQ(second.runningPid(), QCoreApplication::applicationPid());
    KTRY_COMPARE(reopened.count(), 1);

    // The same name as an absolute path is the same desktop; another desktop is a session of its own.
    SessionInstance samePlace(QDir::cleanPath(QDir::tempPath()) + "/kelbo-session-a");
    EXPECT_EQ(samePlace.claim(), Claim::AskedTheRunningOne);
    KTRY_COMPARE(reopened.count(), 2);
    SessionInstance other("kelbo-session-b");
    EXPECT_EQ(other.claim(), Claim::Ours);
}

// Gone with its process however it ends: neither a program it started and that outlives it nor the socket
// file a killed Kelbo leaves behind holds the session.
TEST_F(SessionInstanceTest, ASessionWhoseHolderIsGoneIsFreeAgain)
{
    QProcess child;
    QString socketPath;
    {
        SessionInstance first("kelbo-session-a");
        ASSERT_EQ(first.claim(), Claim::Ours);
        first.listen();
        socketPath = first.socketPath();
        ASSERT_TRUE(QFile::exists(socketPath));
        child.start("sleep", { "600" });
        ASSERT_TRUE(child.waitForStarted());
    }
    EXPECT_FALSE(QFile::exists(socketPath)) << "a holder that ends removes its socket";
    ASSERT_TRUE(leaveDeadSocket(socketPath));

    SessionInstance next("kelbo-session-a");
    EXPECT_EQ(next.claim(), Claim::Ours) << "the child still runs";
    next.listen();
    QSignalSpy reopened(&next, &SessionInstance::reopenRequested);
    SessionInstance later("kelbo-session-a");
    EXPECT_EQ(later.claim(), Claim::AskedTheRunningOne) << "listening in place of the dead socket";
    KTRY_COMPARE(reopened.count(), 1);
    child.kill();
    child.waitForFinished();
}

// A holder that cannot be reached is not replaced: the later start gives up within moments.
TEST_F(SessionInstanceTest, AHolderThatDoesNotListenLeavesALaterStartSilent)
{
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    SessionInstance second("kelbo-session-a");
    EXPECT_EQ(second.claim(), Claim::RunningOneSilent);
    EXPECT_EQ(second.runningPid(), 0);
}

// Only the request is heard: other bytes, or the request cut short, ask nothing.
TEST_F(SessionInstanceTest, OnlyTheWholeRequestAsksForward)
{
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    for (const QByteArray& bytes : { QByteArray("quit\n"), QByteArray("reopen"), QByteArray("reopen!") }) {
        SCOPED_TRACE(bytes.toStdString());
        QLocalSocket peer;
        peer.connectToServer(first.socketPath());
        ASSERT_TRUE(peer.waitForConnected());
        peer.write(bytes);
        ASSERT_TRUE(peer.waitForBytesWritten());
        peer.disconnectFromServer();
    }
    SessionInstance second("kelbo-session-a");
    ASSERT_EQ(second.claim(), Claim::AskedTheRunningOne);
    KTRY_COMPARE(reopened.count(), 1);
    EXPECT_TRUE(kelbotest::staysTrue([&] { return reopened.count() == 1; }, 500));
}
