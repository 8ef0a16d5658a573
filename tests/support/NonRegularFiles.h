#pragma once

// Things that are not regular files, made at a path for tests: a reader that opens one blocks (a pipe without
// a writer), fails (a socket) or never reaches its end (a device).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelbotest {

struct NonRegularFile {
    const char* kind;
    // Makes one at path (its folder made first); false when it could not.
    std::function<bool(const QString& path)> make;
};

inline bool makeFifo(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

inline bool makeSocket(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    // Bound through the open folder, so that a path longer than a socket's address holds (a long TMPDIR)
    // still gets its socket.
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    const QByteArray native = "/proc/self/fd/" + QByteArray::number(folderFd) + '/'
        + QFile::encodeName(QFileInfo(path).fileName());
    sockaddr_un address {};
    const int fd
        = native.size() < qsizetype(sizeof(address.sun_path)) ? ::socket(AF_UNIX, SOCK_STREAM, 0) : -1;
    bool bound = false;
    if (fd >= 0) {
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        // The socket file stays once bound; nobody listens.
        bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(fd);
    }
    ::close(folderFd);
    return bound;
}

inline const NonRegularFile kNonRegularFiles[] = {
    { "a pipe", makeFifo },
    { "a socket", makeSocket },
    { "a link to /dev/zero",
      [](const QString& path) {
          QDir().mkpath(QFileInfo(path).absolutePath());
          return QFile::link(QStringLiteral("/dev/zero"), path);
      } },
    { "a link to a pipe",
      [](const QString& path) {
          const QString pipe
              = QFileInfo(path).absolutePath() + QStringLiteral("/.pipes/") + QFileInfo(path).fileName();
          return makeFifo(pipe) && QFile::link(pipe, path);
      } },
};

} // namespace kelbotest
