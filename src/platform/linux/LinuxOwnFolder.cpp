#include "platform/OwnFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

class Fd
{
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = other.release();
        }
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool isOwnFolder(int fd)
{
    struct stat st {
    };
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The folder fd of the user's own, or -1 (closing fd).
int ownFolderOrNone(int fd)
{
    if (fd >= 0 && !isOwnFolder(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One name inside a folder: no separator, no way up.
bool isPlainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// The user's folder name inside the folder at, never through a link; made when missing and at is the user's.
int enter(int at, const QByteArray& name, bool create)
{
    if (!isPlainName(name))
        return -1;
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(at, name.constData(), kFlags);
    if (fd < 0 && errno == ENOENT && create && isOwnFolder(at)) {
        if (::mkdirat(at, name.constData(), 0700) != 0 && errno != EEXIST)
            return -1;
        fd = ::openat(at, name.constData(), kFlags);
    }
    return ownFolderOrNone(fd);
}

// The folder at path, links followed: the folders above the data folder are the user's home as laid out.
// One that is missing is made only inside a folder of the user's.
int openAbove(const QByteArray& path, bool create)
{
    // Only looked up in: a folder the user may pass through but not list (such as /home) will do.
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT || !create)
        return fd;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0 || path == "/")
        return -1;
    const Fd parent(openAbove(slash == 0 ? QByteArray("/") : path.left(slash), create));
    return parent.get() >= 0 ? enter(parent.get(), path.mid(slash + 1), create) : -1;
}

// The data folder at base. A link there is followed only when nobody but the user could have put it there
// or can change it: the link and the folder holding it are the user's.
int openBase(const QString& base, bool create)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(base));
    const qsizetype slash = path.lastIndexOf('/');
    if (!path.startsWith('/') || path == "/")
        return -1;
    const QByteArray name = path.mid(slash + 1);
    const Fd holder(openAbove(slash == 0 ? QByteArray("/") : path.left(slash), create));
    if (holder.get() < 0 || !isPlainName(name))
        return -1;
    struct stat st {
    };
    if (::fstatat(holder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        if (st.st_uid != ::geteuid() || !isOwnFolder(holder.get()))
            return -1;
        return ownFolderOrNone(::openat(holder.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    // Anything else is opened without following a link: one swapped in since fstatat is refused.
    return enter(holder.get(), name, create);
}

} // namespace

OwnFolder OwnFolder::open(const QString& base, const QStringList& below, bool create)
{
    int fd = openBase(base, create);
    for (const QString& name : below) {
        if (fd < 0)
            break;
        const int inside = enter(fd, QFile::encodeName(name), create);
        ::close(fd);
        fd = inside;
    }
    return OwnFolder(fd);
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

OwnFolder::~OwnFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

enum class Entry { Missing, OwnFile, Other };

// What stands at name in the folder, a link not followed.
Entry entryAt(int folder, const QByteArray& name, struct stat* st)
{
    if (folder < 0 || !isPlainName(name))
        return Entry::Other;
    if (::fstatat(folder, name.constData(), st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Entry::Missing : Entry::Other;
    return S_ISREG(st->st_mode) && st->st_uid == ::geteuid() ? Entry::OwnFile : Entry::Other;
}

Entry entryAt(int folder, const QString& name)
{
    struct stat st {
    };
    return entryAt(folder, QFile::encodeName(name), &st);
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool OwnFolder::hasOwnFile(const QString& name) const
{
    return entryAt(m_fd, name) == Entry::OwnFile;
}

bool OwnFolder::replace(const QString& name, const QByteArray& bytes) const
{
    // What is saved must read back: a file past the cap would count as unreadable at the next start.
    if (bytes.size() > RegularFile::kMaxSize)
        return false;
    const QByteArray target = QFile::encodeName(name);
    struct stat st {
    };
    const Entry before = entryAt(m_fd, target, &st);
    if (before == Entry::Other)
        return false;

    // Made new, never opened through a link; renameat then replaces whatever stands at the name by then,
    // a link included, without following it.
    QByteArray temp;
    Fd file;
    for (int attempt = 0; attempt < 16 && file.get() < 0; ++attempt) {
        temp = '.' + target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        file = Fd(::openat(m_fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           before == Entry::OwnFile ? 0600 : 0666));
        if (file.get() < 0 && errno != EEXIST)
            return false;
    }
    if (file.get() < 0)
        return false;
    bool written = writeAll(file.get(), bytes)
        && (before == Entry::Missing || ::fchmod(file.get(), st.st_mode & 0777) == 0)
        && ::fsync(file.get()) == 0;
    written = ::close(file.release()) == 0 && written;
    if (!written || ::renameat(m_fd, temp.constData(), m_fd, target.constData()) != 0) {
        ::unlinkat(m_fd, temp.constData(), 0);
        return false;
    }
    return true;
}

bool OwnFolder::rename(const QString& from, const QString& to) const
{
    return entryAt(m_fd, from) == Entry::OwnFile && entryAt(m_fd, to) != Entry::Other
        && ::renameat(m_fd, QFile::encodeName(from).constData(), m_fd, QFile::encodeName(to).constData())
        == 0;
}

bool OwnFolder::remove(const QString& name) const
{
    return entryAt(m_fd, name) == Entry::OwnFile
        && ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0;
}

std::optional<QByteArray> OwnFolder::read(const QString& name, qint64 maxSize) const
{
    // Asked before opening: opening some devices already does something.
    if (entryAt(m_fd, name) != Entry::OwnFile)
        return std::nullopt;
    const Fd file(::openat(m_fd, QFile::encodeName(name).constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    return RegularFile::readOpened(file.get(), maxSize);
}
