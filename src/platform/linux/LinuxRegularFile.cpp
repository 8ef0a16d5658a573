#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

Stamp stampOf(const struct stat& st)
{
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return { quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim) };
}

// At most limit bytes of the regular file open at fd, read through to its end or the limit.
std::optional<QByteArray> readOpenedUpTo(int fd, qint64 limit, qint64 refuseAbove, Stamp* stamp = nullptr)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    if (stamp)
        *stamp = stampOf(st);
    if (!S_ISREG(st.st_mode) || st.st_size > refuseAbove)
        return std::nullopt;
    QByteArray bytes(qsizetype(qMin<qint64>(st.st_size, limit)), Qt::Uninitialized);
    qsizetype got = 0;
    // One byte more than the limit shows a file that grew past it since fstat.
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit)
                break;
            bytes.resize(qMin<qint64>(limit + 1, qMax<qint64>(got * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    if (got > refuseAbove)
        return std::nullopt;
    bytes.truncate(got);
    return bytes.left(qsizetype(limit));
}

// At most limit bytes of the regular file at path.
std::optional<QByteArray> readUpTo(const QString& path, qint64 limit, qint64 refuseAbove,
                                   Stamp* stamp = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {
    };
    // Asked before opening: opening some devices already does something.
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > refuseAbove)
        return std::nullopt;
    // Non-blocking: a pipe put in its place meanwhile opens at once and is refused by fstat.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> result = readOpenedUpTo(fd, limit, refuseAbove, stamp);
    ::close(fd);
    return result;
}

} // namespace

std::optional<Stamp> stamp(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return stampOf(st);
}

std::optional<QByteArray> read(const QString& path, qint64 maxSize, Stamp* stamp)
{
    return readUpTo(path, maxSize, maxSize, stamp);
}

std::optional<QByteArray> readHead(const QString& path, qint64 n)
{
    return readUpTo(path, n, std::numeric_limits<qint64>::max());
}

std::optional<QByteArray> readOpened(int fd, qint64 maxSize)
{
    return readOpenedUpTo(fd, maxSize, maxSize);
}

} // namespace RegularFile
