#include "platform/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// At most limit bytes of the regular file open at fd, read through to its end or the limit.
std::optional<QByteArray> readOpenedUpTo(int fd, qint64 limit, qint64 refuseAbove)
{
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > refuseAbove)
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
std::optional<QByteArray> readUpTo(const QString& path, qint64 limit, qint64 refuseAbove)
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
    std::optional<QByteArray> result = readOpenedUpTo(fd, limit, refuseAbove);
    ::close(fd);
    return result;
}

} // namespace

std::optional<QByteArray> read(const QString& path, qint64 maxSize)
{
    return readUpTo(path, maxSize, maxSize);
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
