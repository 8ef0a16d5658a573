// One Kelbo per session: the first start holds the session, a later one reaches it and asks it forward, and
// a session whose holder is gone, however it went, is free again.
#include "platform/linux/SessionInstance.h"

#include "support/PeakMemory.h"
#include "support/X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Claim = SessionInstance::Claim;

// While it lives, this process can have no further descriptor: the lowest free one becomes the limit.
class NoDescriptorToSpare
{
public:
    NoDescriptorToSpare()
    {
        if (::getrlimit(RLIMIT_NOFILE, &m_saved) != 0)
            return;
        const int lowestFree = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (lowestFree < 0)
            return;
        ::close(lowestFree);
        rlimit none = m_saved;
        none.rlim_cur = rlim_t(lowestFree);
        m_holds = ::setrlimit(RLIMIT_NOFILE, &none) == 0;
    }
    ~NoDescriptorToSpare() { end(); }
    NoDescriptorToSpare(const NoDescriptorToSpare&) = delete;
    NoDescriptorToSpare& operator=(const NoDescriptorToSpare&) = delete;

    bool holds() const { return m_holds; }
    void end()
    {
        if (m_holds)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
        m_holds = false;
    }

private:
    rlimit m_saved {};
    bool m_holds = false;
};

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

    // Connects the socket fd to the session's socket and sends what it is given.
    static bool connectWith(int fd, const QString& path, const QByteArray& bytes = {})
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
        return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // A connection to the session's socket that has sent what it is given; -1 when it could not connect.
    static int connectTo(const QString& path, const QByteArray& bytes = {})
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (!connectWith(fd, path, bytes)) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // Whether Kelbo has closed its end of the connection.
    static bool closedByKelbo(int fd)
    {
        char byte;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    // The descriptor on which this process listens at path, -1 when none does.
    static int listenerAt(const QString& path)
    {
        const QByteArray wanted = QFile::encodeName(path);
        for (const QString& name : QDir("/proc/self/fd").entryList(QDir::Files | QDir::System)) {
            const int fd = name.toInt();
            sockaddr_un address {};
            socklen_t length = sizeof address;
            int listening = 0;
            socklen_t size = sizeof listening;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0
                && address.sun_family == AF_UNIX && wanted == address.sun_path
                && ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
                return fd;
        }
        return -1;
    }
    // The startup ids of the requests heard, in order.
    static QList<QByteArray> idsOf(const QSignalSpy& spy)
    {
        QList<QByteArray> ids;
        for (const QList<QVariant>& call : spy)
            ids << call.value(0).toByteArray();
        return ids;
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

// Only the request line is heard, with a launcher's startup id that is one: other bytes, a line cut short or
// one past its length, or an id with spaces, quotes or control characters ask nothing.
TEST_F(SessionInstanceTest, OnlyAWholeRequestAsksForwardWithAStartupIdThatIsOne)
{
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    const QByteArray longest(SessionInstance::kMaxLine - 8, 'x');
    struct Case {
        QByteArray bytes;
        QByteArray heard; // the id heard, "-" for nothing
    };
    const Case cases[] = {
        { "quit\n", "-" },
        { "reopen", "-" },
        { "reopen!\n", "-" },
        { "reopen \n", "-" },
        { "reopen a b\n", "-" },
        { "reopen \"a\"\n", "-" },
        { "reopen a\\b\n", "-" },
        { "reopen a\tb\n", "-" },
        { "reopen \xc3\xa9\n", "-" },
        { "reopen " + longest + "x\n", "-" },
        { "reopen\n", "" },
        { "reopen\nreopen\n", "" },
        { "reopen launcher/kelbo/42-0-host_TIME1234\n", "launcher/kelbo/42-0-host_TIME1234" },
        { "reopen host;42;0;0_TIME9\n", "host;42;0;0_TIME9" },
        { "reopen " + longest + "\n", longest },
    };
    QList<QByteArray> expected;
    for (const Case& c : cases) {
        const int peer = connectTo(first.socketPath(), c.bytes);
        ASSERT_GE(peer, 0);
        ::close(peer);
        if (c.heard != "-")
            expected << c.heard;
    }
    // A later start's own id goes along when it is one, and is left out when it is not.
    SessionInstance second("kelbo-session-a");
    ASSERT_EQ(second.claim("launcher_TIME77"), Claim::AskedTheRunningOne);
    ASSERT_EQ(second.claim("not one"), Claim::AskedTheRunningOne);
    expected << "launcher_TIME77"
             << "";
    KTRY_COMPARE(reopened.count(), expected.size());
    EXPECT_EQ(idsOf(reopened), expected);
    EXPECT_TRUE(kelbotest::staysTrue([&] { return reopened.count() == expected.size(); }, 500));
}

// A later start that comes while the running one holds the session but does not yet listen keeps trying,
// and reaches it once it listens.
TEST_F(SessionInstanceTest, ALaterStartWaitsForTheRunningOneToListen)
{
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    SessionInstance second("kelbo-session-a");
    std::atomic<bool> done = false;
    Claim claimed = Claim::Ours;
    QElapsedTimer clock;
    clock.start();
    std::thread later([&] {
        claimed = second.claim();
        done = true;
    });
    const bool stillTrying = kelbotest::staysTrue([&] { return !done; }, SessionInstance::kReachMs / 4);
    first.listen();
    // The later start tries for that long from when it began: only a test kept off the processor as long
    // listens too late for it.
    const bool listenedInTime = clock.elapsed() < SessionInstance::kReachMs;
    KTRY_VERIFY(done);
    later.join();
    if (!listenedInTime)
        return;
    EXPECT_TRUE(stillTrying) << "the later start gave up while the running one was not listening";
    EXPECT_EQ(claimed, Claim::AskedTheRunningOne);
    KTRY_COMPARE(reopened.count(), 1);
}

// Peers that connect and say nothing cost the running Kelbo a few connections for a moment: a new one ends
// the oldest, each ends after its time, and a later start is heard all the while.
TEST_F(SessionInstanceTest, SilentPeersAreFewAndBrief)
{
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    std::vector<int> peers;
    for (int i = 0; i < 3 * SessionInstance::kMaxWaiting; ++i) {
        peers.push_back(connectTo(first.socketPath()));
        ASSERT_GE(peers.back(), 0);
    }
    const auto closedCount = [&] { return int(std::count_if(peers.begin(), peers.end(), closedByKelbo)); };
    KTRY_COMPARE(closedCount(), int(peers.size()) - SessionInstance::kMaxWaiting);
    for (size_t i = 0; i < peers.size(); ++i)
        EXPECT_EQ(closedByKelbo(peers[i]), i + SessionInstance::kMaxWaiting < peers.size())
            << "peer " << i << ": the oldest are ended first";

    SessionInstance second("kelbo-session-a");
    EXPECT_EQ(second.claim(), Claim::AskedTheRunningOne);
    KTRY_COMPARE(reopened.count(), 1);
    KTRY_COMPARE_WITH_TIMEOUT(closedCount(), int(peers.size()), 3 * SessionInstance::kRequestMs);
    for (const int fd : peers)
        ::close(fd);
}

// A moment without a descriptor to spare does not end the listening: the connection that came meanwhile is
// heard once there is one again.
TEST_F(SessionInstanceTest, TheListenerOutlivesAMomentWithoutDescriptors)
{
    // The sanitizers check memory through descriptors of their own, and take a process without any for a
    // fault of its.
    if (kelbotest::kAddressSanitizer)
        GTEST_SKIP() << "the sanitizers need descriptors of their own";
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(peer, 0);
    NoDescriptorToSpare none;
    ASSERT_TRUE(none.holds());
    const bool sent = connectWith(peer, first.socketPath(), "reopen\n");
    // Kelbo tries to take the connection meanwhile.
    QTest::qWait(0);
    const bool heardWithout = kelbotest::staysTrue([&] { return reopened.isEmpty(); }, 300);
    none.end();
    ASSERT_TRUE(sent);
    EXPECT_TRUE(heardWithout);
    KTRY_COMPARE(reopened.count(), 1);
    ::close(peer);
    SessionInstance second("kelbo-session-a");
    EXPECT_EQ(second.claim(), Claim::AskedTheRunningOne);
    KTRY_COMPARE(reopened.count(), 2);
}

// Out of descriptors while every place is taken by a silent peer, the oldest makes room: a later start is
// heard at once, not when the silent peers' time runs out.
TEST_F(SessionInstanceTest, OutOfDescriptorsTheOldestSilentPeerMakesRoom)
{
    if (kelbotest::kAddressSanitizer)
        GTEST_SKIP() << "the sanitizers need descriptors of their own";
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    std::vector<int> silent;
    for (int i = 0; i < SessionInstance::kMaxWaiting; ++i) {
        silent.push_back(connectTo(first.socketPath()));
        ASSERT_GE(silent.back(), 0);
    }
    // Connections are taken in the order they came: once this one is heard, Kelbo holds every silent one.
    const int probe = connectTo(first.socketPath(), "reopen probe\n");
    ASSERT_GE(probe, 0);
    KTRY_COMPARE(reopened.count(), 1);
    ::close(probe);

    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(peer, 0);
    NoDescriptorToSpare none;
    ASSERT_TRUE(none.holds());
    const bool sent = connectWith(peer, first.socketPath(), "reopen now\n");
    // Long enough for a silent peer's time to run out: without the room made, that is what frees a place.
    const bool heard = QTest::qWaitFor([&] { return reopened.count() == 2; },
                                       kelbotest::scaledTimeout(2 * SessionInstance::kRequestMs));
    std::vector<bool> closed;
    for (const int fd : silent)
        closed.push_back(closedByKelbo(fd));
    none.end();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(heard);
    EXPECT_EQ(idsOf(reopened).last(), "now");
    for (size_t i = 0; i < closed.size(); ++i)
        EXPECT_EQ(closed[i], i == 0) << "peer " << i << ": the oldest, and only it, makes room; the others' "
                                     << "time has not run out";
    ::close(peer);
    for (const int fd : silent)
        ::close(fd);
}

// A listening socket that fails is replaced: later starts are heard on a new one.
TEST_F(SessionInstanceTest, AListeningSocketThatFailsIsReplaced)
{
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    const int listener = listenerAt(first.socketPath());
    ASSERT_GE(listener, 0);
    // In its place a socket that does not listen: always ready to be asked, and every accept fails.
    const int broken = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(broken, 0);
    ASSERT_EQ(::dup3(broken, listener, O_CLOEXEC), listener);
    ::close(broken);
    KTRY_VERIFY(listenerAt(first.socketPath()) >= 0);

    SessionInstance second("kelbo-session-a");
    EXPECT_EQ(second.claim(), Claim::AskedTheRunningOne);
    KTRY_COMPARE(reopened.count(), 1);
}

// Another user who reaches the socket is not heard, whatever it sends. Root prepares the way; the peer runs
// as nobody.
TEST_F(SessionInstanceTest, AnotherUsersRequestIsNotHeard)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    first.listen();
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    // The way down to the socket is opened, and closed again before this user's own start looks for it.
    const QByteArray socketPath = QFile::encodeName(first.socketPath());
    const QList<QByteArray> folders { QFile::encodeName(dir.path()),
                                      QFile::encodeName(QFileInfo(first.socketPath()).path()) };
    for (const QByteArray& folder : folders)
        ASSERT_EQ(::chmod(folder.constData(), 0711), 0);
    ASSERT_EQ(::chmod(socketPath.constData(), 0666), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after a fork.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        const char request[] = "reopen stranger\n";
        const bool sent = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL) == ssize_t(sizeof request - 1);
        ::_exit(sent ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (const QByteArray& folder : folders)
        ::chmod(folder.constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the other user reached the socket";

    // Heard in the order they came: once this user's request is, the other's had its turn.
    SessionInstance second("kelbo-session-a");
    ASSERT_EQ(second.claim("mine"), Claim::AskedTheRunningOne);
    KTRY_VERIFY(!reopened.isEmpty());
    EXPECT_EQ(idsOf(reopened), QList<QByteArray> { "mine" });
}

// Another user's process listening at the session's socket is neither asked nor taken for the running Kelbo;
// the holder of the session, once it listens, takes the place. Root binds the socket; it listens as nobody.
TEST_F(SessionInstanceTest, AnotherUserListeningAtTheSocketIsNotAsked)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    SessionInstance first("kelbo-session-a");
    ASSERT_EQ(first.claim(), Claim::Ours);
    const QByteArray socketPath = QFile::encodeName(first.socketPath());
    int listening[2];
    int done[2];
    ASSERT_EQ(::pipe2(listening, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after a fork.
        ::close(listening[0]);
        ::close(done[1]);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        // A peer sees the credentials of the process that listens.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::setgid(65534) != 0
            || ::setuid(65534) != 0 || ::listen(fd, 64) != 0 || ::write(listening[1], "", 1) != 1)
            ::_exit(2);
        char byte;
        while (::read(done[0], &byte, 1) < 0 && errno == EINTR) { }
        // Whatever was asked of it.
        bool asked = false;
        for (int peer; (peer = ::accept(fd, nullptr, nullptr)) >= 0; ::close(peer))
            asked = asked || ::recv(peer, &byte, 1, MSG_DONTWAIT) == 1;
        ::_exit(asked ? 1 : 0);
    }
    ::close(listening[1]);
    ::close(done[0]);
    char byte;
    const bool childListens = ::read(listening[0], &byte, 1) == 1;
    ::close(listening[0]);
    QSignalSpy reopened(&first, &SessionInstance::reopenRequested);
    Claim claimed = Claim::Ours;
    qint64 runningPid = -1;
    Claim claimedOnceListening = Claim::Ours;
    if (childListens) {
        SessionInstance second("kelbo-session-a");
        claimed = second.claim("mine");
        runningPid = second.runningPid();
        first.listen();
        SessionInstance third("kelbo-session-a");
        claimedOnceListening = third.claim("mine");
    }
    ::close(done[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(childListens) << "the other user's process could not listen";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user was sent the request";
    EXPECT_EQ(claimed, Claim::RunningOneSilent);
    EXPECT_EQ(runningPid, 0);
    EXPECT_EQ(claimedOnceListening, Claim::AskedTheRunningOne);
    KTRY_COMPARE(reopened.count(), 1);
}
