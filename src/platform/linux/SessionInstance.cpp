#include "platform/linux/SessionInstance.h"

#include "platform/linux/StandinProtocol.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kReopen = QByteArrayLiteral("reopen");
// A peer's connections waiting in line cost the running Kelbo no descriptor until it takes them.
constexpr int kBacklog = 50;
// Out of descriptors, or not listening, Kelbo tries again this often.
constexpr int kRetryMs = 250;
// Connections taken at one wake-up: a flood must not hold the event loop.
constexpr int kAcceptsPerWake = 64;

// The user and process at the other end of a local socket.
bool peerCredentials(int fd, ucred* out)
{
    socklen_t length = sizeof *out;
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, out, &length) == 0;
}

bool socketAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray bytes = QFile::encodeName(path);
    *address = {};
    if (bytes.isEmpty() || bytes.size() >= qsizetype(sizeof address->sun_path))
        return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

} // namespace

struct SessionInstance::Waiting {
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QByteArray bytes;
};

SessionInstance::SessionInstance(const QString& standinSocketName)
{
    QString error;
    const QString folder = StandinProtocol::privateFolder(&error);
    if (folder.isEmpty()) {
        qWarning("Kelbo: cannot tell whether Kelbo already runs in this session: %s", qPrintable(error));
        return;
    }
    // Named after the desktop's socket, by the path it is found at whether it was given by name or by that
    // path. Hashed: the name may be a long path.
    QString standin = StandinProtocol::socketPath(standinSocketName);
    if (standin.isEmpty())
        standin = standinSocketName;
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(standin), QCryptographicHash::Sha256).toHex().left(16));
    m_lockPath = folder + QStringLiteral("/kelbo-session-%1.lock").arg(key);
    m_socketPath = StandinProtocol::socketPath(folder + QStringLiteral("/kelbo-session-%1.sock").arg(key),
                                               &m_socketRefusal);
}

SessionInstance::~SessionInstance()
{
    // The socket goes before the lock: whoever takes the lock next finds no socket of this process's.
    closeListener();
    while (!m_waiting.empty())
        drop(m_waiting.front()->notifier);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SessionInstance::isStartupId(const QByteArray& id)
{
    if (id.isEmpty() || id.size() > kMaxLine - kReopen.size() - 2)
        return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return c > ' ' && c < 0x7f && c != '"' && c != '\\' && c != '\''; });
}

SessionInstance::Claim SessionInstance::claim(const QByteArray& startupId)
{
    QByteArray request = kReopen;
    if (isStartupId(startupId))
        request += ' ' + startupId;
    request += '\n';
    const QDeadlineTimer deadline(kReachMs);
    for (;;) {
        // Without a lock to take, Kelbo runs as it did before there was one.
        if (tryLock() != Lock::HeldElsewhere)
            return Claim::Ours;
        if (askRunning(request))
            return Claim::AskedTheRunningOne;
        // The running one is about to listen or to end: either is a matter of moments.
        if (deadline.hasExpired())
            return Claim::RunningOneSilent;
        QThread::msleep(20);
    }
}

SessionInstance::Lock SessionInstance::tryLock()
{
    if (m_lockPath.isEmpty())
        return Lock::Unavailable;
    // Closed on exec: a child outliving Kelbo (a script, the change-log helper) must not hold the session.
    const int fd
        = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning("Kelbo: cannot open %s (%s); not guarding against a second Kelbo", qPrintable(m_lockPath),
                 ::strerror(errno));
        return Lock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_lockFd = fd;
        return Lock::Taken;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return Lock::HeldElsewhere;
    qWarning("Kelbo: cannot lock %s (%s); not guarding against a second Kelbo", qPrintable(m_lockPath),
             ::strerror(error));
    return Lock::Unavailable;
}

bool SessionInstance::askRunning(const QByteArray& request)
{
    // Plain system calls: this runs before the toolkit is set up.
    sockaddr_un address {};
    if (!socketAddress(m_socketPath, &address))
        return false;
    // Non-blocking: a connection the running one has not yet taken must not hold this start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ucred peer {};
    const bool asked = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && peerCredentials(fd, &peer) && peer.uid == ::getuid()
        && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size();
    ::close(fd);
    if (asked)
        m_runningPid = peer.pid;
    return asked;
}

void SessionInstance::listen()
{
    if (m_lockFd < 0 || m_retry)
        return;
    if (m_socketPath.isEmpty()) {
        qWarning("Kelbo: a second start cannot bring this Kelbo forward: %s", qPrintable(m_socketRefusal));
        return;
    }
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, &SessionInstance::keepListening);
    keepListening();
}

bool SessionInstance::openListener()
{
    sockaddr_un address {};
    if (!socketAddress(m_socketPath, &address)) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Holding the lock, a socket file there is one left by a Kelbo that was killed.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, kBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_listenFd = fd;
    m_listenNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_listenNotifier.get(), &QSocketNotifier::activated, this, &SessionInstance::onAcceptable);
    return true;
}

void SessionInstance::closeListener()
{
    if (m_listenFd < 0)
        return;
    m_listenNotifier.reset();
    ::close(m_listenFd);
    m_listenFd = -1;
    ::unlink(QFile::encodeName(m_socketPath).constData());
}

void SessionInstance::keepListening()
{
    if (m_listenFd >= 0) {
        m_listenNotifier->setEnabled(true);
        return;
    }
    if (openListener()) {
        if (m_saidNotListening)
            qWarning("Kelbo: listening on %s again", qPrintable(m_socketPath));
        m_saidNotListening = false;
        return;
    }
    if (!m_saidNotListening)
        qWarning("Kelbo: cannot listen on %s (%s); a second start cannot bring this Kelbo forward until it "
                 "can",
                 qPrintable(m_socketPath), ::strerror(errno));
    m_saidNotListening = true;
    m_retry->start(kRetryMs);
}

void SessionInstance::onAcceptable()
{
    for (int taken = 0; taken < kAcceptsPerWake; ++taken) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            hear(fd);
            continue;
        }
        const int error = errno;
        if (error == EAGAIN)
            return;
        switch (error) {
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case EPERM:
            continue;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            // Out of descriptors: the oldest connection makes room, else the next try comes in a moment.
            if (!m_waiting.empty()) {
                drop(m_waiting.front()->notifier);
                continue;
            }
            m_listenNotifier->setEnabled(false);
            m_retry->start(kRetryMs);
            return;
        default:
            // The listening socket itself failed: a new one takes its place.
            qWarning("Kelbo: the socket %s failed (%s); listening anew", qPrintable(m_socketPath),
                     ::strerror(error));
            closeListener();
            keepListening();
            return;
        }
    }
}

void SessionInstance::hear(int fd)
{
    ucred peer {};
    if (!peerCredentials(fd, &peer) || peer.uid != ::getuid()) {
        ::close(fd);
        return;
    }
    auto waiting = std::make_unique<Waiting>();
    waiting->fd = fd;
    // A later start writes its request as it connects: most are answered here and never wait.
    if (readFrom(*waiting)) {
        ::close(fd);
        return;
    }
    if (int(m_waiting.size()) >= kMaxWaiting)
        drop(m_waiting.front()->notifier);
    // The notifier names the connection: a descriptor's number comes back for the next one.
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    waiting->notifier = notifier;
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        for (const auto& w : m_waiting)
            if (w->notifier == notifier) {
                if (readFrom(*w))
                    drop(notifier);
                return;
            }
    });
    QTimer::singleShot(kRequestMs, notifier, [this, notifier] { drop(notifier); });
    m_waiting.push_back(std::move(waiting));
}

bool SessionInstance::readFrom(Waiting& w)
{
    char buffer[kMaxLine];
    for (;;) {
        const ssize_t n = ::recv(w.fd, buffer, size_t(kMaxLine - w.bytes.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK;
        if (n == 0)
            return true;
        w.bytes.append(buffer, n);
        const qsizetype end = w.bytes.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = w.bytes.left(end);
            if (line == kReopen)
                emit reopenRequested({});
            else if (line.startsWith(kReopen + ' ') && isStartupId(line.mid(kReopen.size() + 1)))
                emit reopenRequested(line.mid(kReopen.size() + 1));
            return true;
        }
        if (w.bytes.size() >= kMaxLine)
            return true;
    }
}

void SessionInstance::drop(QSocketNotifier* notifier)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if ((*it)->notifier != notifier)
            continue;
        // Called from the connection's own notifier or timer: they go once that call has returned.
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close((*it)->fd);
        m_waiting.erase(it);
        return;
    }
}
