#pragma once

// Things that are not regular files, made at a path for tests: a reader that opens one blocks (a pipe without
// a writer), fails (a socket) or never reaches its end (a device).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstring>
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    if (native.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // The socket file stays once bound; nobody listens.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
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
