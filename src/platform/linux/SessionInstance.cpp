#include "platform/linux/SessionInstance.h"

#include "platform/linux/StandinProtocol.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kReopen = QByteArrayLiteral("reopen\n");

// The user and process at the other end of a local socket.
bool peerCredentials(qintptr fd, ucred* out)
{
    socklen_t length = sizeof *out;
    return fd >= 0 && ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, out, &length) == 0;
}

bool peerIsThisUser(QLocalSocket* socket, qint64* pid = nullptr)
{
    ucred peer {};
    if (!peerCredentials(socket->socketDescriptor(), &peer) || peer.uid != ::getuid())
        return false;
    if (pid)
        *pid = peer.pid;
    return true;
}

} // namespace

SessionInstance::SessionInstance(const QString& standinSocketName)
{
    QString error;
    const QString folder = StandinProtocol::privateFolder(&error);
    if (folder.isEmpty()) {
        qWarning("Kelbo: cannot tell whether Kelbo already runs in this session: %s", qPrintable(error));
        return;
    }
    // The desktop's socket as the toolkit places a bare name. Hashed: the name may be a long path, and a
    // socket's path has room for little more than a hundred bytes.
    const QString standin = standinSocketName.startsWith(QLatin1Char('/'))
        ? standinSocketName
        : QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + standinSocketName;
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(standin), QCryptographicHash::Sha256).toHex().left(16));
    m_lockPath = folder + QStringLiteral("/kelbo-session-%1.lock").arg(key);
    m_socketPath = folder + QStringLiteral("/kelbo-session-%1.sock").arg(key);
}

SessionInstance::~SessionInstance()
{
    // The socket goes before the lock: whoever takes the lock next finds no socket of this process's.
    delete m_server;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

SessionInstance::Claim SessionInstance::claim()
{
    const QDeadlineTimer deadline(kReachMs);
    for (;;) {
        // Without a lock to take, Kelbo runs as it did before there was one.
        if (tryLock() != Lock::HeldElsewhere)
            return Claim::Ours;
        if (askRunning())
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

bool SessionInstance::askRunning()
{
    // Plain system calls: this runs before the toolkit is set up.
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address {};
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    // Non-blocking: a connection the running one has not yet taken must not hold this start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    ucred peer {};
    const bool asked = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && peerCredentials(fd, &peer) && peer.uid == ::getuid()
        && ::send(fd, kReopen.constData(), size_t(kReopen.size()), MSG_NOSIGNAL) == kReopen.size();
    ::close(fd);
    if (asked)
        m_runningPid = peer.pid;
    return asked;
}

void SessionInstance::listen()
{
    if (m_lockFd < 0 || m_server)
        return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SessionInstance::onNewConnection);
    // Holding the lock, a socket file there is one left by a Kelbo that was killed.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        qWarning("Kelbo: cannot listen on %s (%s); a second start cannot bring this Kelbo forward",
                 qPrintable(m_socketPath), qPrintable(m_server->errorString()));
}

void SessionInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onRequest(socket); });
        QTimer::singleShot(kRequestMs, socket, [socket] { socket->abort(); });
        onRequest(socket);
    }
}

void SessionInstance::onRequest(QLocalSocket* socket)
{
    if (socket->bytesAvailable() < kReopen.size())
        return;
    const bool reopen = socket->read(kReopen.size()) == kReopen;
    socket->abort();
    if (reopen)
        emit reopenRequested();
}
