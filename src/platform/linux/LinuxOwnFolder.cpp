#include "platform/OwnFolder.h"

#include "platform/linux/WriteAll.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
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
    Fd(Fd&& other) noexcept
        : m_fd(other.release())
    {
    }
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

// Folders are held by O_PATH: one the user may pass through but not list (such as /home) will do.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// As many links as the kernel follows for one path.
constexpr int kMaxLinks = 40;

bool isUsers(const struct stat& st)
{
    return st.st_uid == ::geteuid();
}

// A folder nobody but the user, or the system, can change the entries of: the user's, or root's and
// writable by root alone, or sticky (each keeps to their own entries there, as in /tmp).
bool isPassage(const struct stat& st)
{
    return S_ISDIR(st.st_mode)
        && (isUsers(st)
            || (st.st_uid == 0 && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX))));
}

// One name inside a folder: no separator, no way up.
bool isPlainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

QString inside(const QString& folder, const QByteArray& name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + QFile::decodeName(name));
}

QString systemError(const QString& path, int error)
{
    return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

std::optional<QByteArray> linkTarget(int at, const QByteArray& name)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t n = ::readlinkat(at, name.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return std::nullopt;
    target.truncate(n);
    return target;
}

enum class Kind {
    Level, // a folder from HOME down: the user's own
    Passage, // a folder a link leads through, or above a data folder outside HOME
};

enum class Entry { Missing, OwnFile, Other };

// What a file's name finally stands for: the folder holding it, and its name there.
struct Spot {
    Fd folder;
    QString folderPath;
    QByteArray name;
    Entry entry = Entry::Other;
    struct stat st {
    };
};

// Walks folders by the rule; the first refusal says why.
class Walker
{
public:
    QString error;

    // The folder path reached from the folder at (shown as atPath); from the root when it is absolute.
    Fd follow(int at, const QString& atPath, const QByteArray& path, QString* reached = nullptr)
    {
        Fd folder;
        QString shown;
        if (path.startsWith('/')) {
            folder = checked(Fd(::open("/", kFolderFlags)), QStringLiteral("/"), Kind::Passage);
            shown = QStringLiteral("/");
        } else {
            folder = Fd(::fcntl(at, F_DUPFD_CLOEXEC, 0));
            shown = atPath;
        }
        for (const QByteArray& name : path.split('/')) {
            if (folder.get() < 0)
                break;
            if (name.isEmpty() || name == ".")
                continue;
            folder = enter(folder.get(), shown, name, Kind::Passage, false);
            shown = inside(shown, name);
        }
        if (reached)
            *reached = shown;
        return folder;
    }

    // The folder name inside the folder at, a link there followed by the rule.
    Fd enter(int at, const QString& atPath, const QByteArray& name, Kind kind, bool create)
    {
        const QString path = inside(atPath, name);
        if (name == "..")
            return checked(Fd(::openat(at, "..", kFolderFlags)), path, kind);
        if (!isPlainName(name)) {
            error = QStringLiteral("%1 is no plain name").arg(path);
            return Fd();
        }
        struct stat st {
        };
        if (::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT || !create) {
                error = systemError(path, errno);
                return Fd();
            }
            struct stat holder {
            };
            if (::fstat(at, &holder) != 0 || !isUsers(holder)) {
                error = QStringLiteral("%1 is missing, and %2 belongs to another user").arg(path, atPath);
                return Fd();
            }
            if (::mkdirat(at, name.constData(), 0700) != 0 && errno != EEXIST) {
                error = systemError(path, errno);
                return Fd();
            }
        } else if (S_ISLNK(st.st_mode)) {
            // Above the user's levels the system's links are taken too (a home on another disk).
            if (!isUsers(st) && !(kind == Kind::Passage && st.st_uid == 0)) {
                error = QStringLiteral("%1 is a link of another user").arg(path);
                return Fd();
            }
            const std::optional<QByteArray> target = nextLink(at, name, path, st);
            if (!target)
                return Fd();
            QString reachedPath;
            Fd reached = follow(at, atPath, *target, &reachedPath);
            if (reached.get() >= 0)
                reached = checked(std::move(reached), reachedPath, kind);
            leftLink(path, reached.get() < 0);
            return reached;
        }
        // Opened without following a link: one swapped in since fstatat is refused.
        return checked(Fd(::openat(at, name.constData(), kFolderFlags)), path, kind);
    }

    // What name in the user's folder at stands for, a link followed by the rule.
    Spot locate(int at, const QString& atPath, const QByteArray& name)
    {
        Spot spot;
        spot.folder = Fd(::fcntl(at, F_DUPFD_CLOEXEC, 0));
        spot.folderPath = atPath;
        spot.name = name;
        const QString path = inside(atPath, name);
        if (spot.folder.get() < 0 || !isPlainName(name)) {
            error = QStringLiteral("%1 is no plain name").arg(path);
            return spot;
        }
        if (::fstatat(at, name.constData(), &spot.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                spot.entry = Entry::Missing;
            else
                error = systemError(path, errno);
            return spot;
        }
        if (S_ISREG(spot.st.st_mode)) {
            if (isUsers(spot.st))
                spot.entry = Entry::OwnFile;
            else
                error = QStringLiteral("%1 belongs to another user").arg(path);
            return spot;
        }
        if (!S_ISLNK(spot.st.st_mode)) {
            error = QStringLiteral("%1 is not a file").arg(path);
            return spot;
        }
        if (!isUsers(spot.st)) {
            error = QStringLiteral("%1 is a link of another user").arg(path);
            return spot;
        }
        const std::optional<QByteArray> target = nextLink(at, name, path, spot.st);
        if (!target)
            return spot;
        const qsizetype slash = target->lastIndexOf('/');
        const QByteArray last = target->mid(slash + 1);
        const QByteArray leading = target->left(slash + 1);
        QString holderPath = atPath;
        Fd holder = leading.isEmpty() ? Fd(::fcntl(at, F_DUPFD_CLOEXEC, 0))
                                      : follow(at, atPath, leading, &holderPath);
        // The file is written where the link leads: the folder there must be the user's.
        if (holder.get() >= 0)
            holder = checked(std::move(holder), holderPath, Kind::Level);
        if (holder.get() < 0) {
            leftLink(path, true);
            return spot;
        }
        Spot reached = locate(holder.get(), holderPath, last);
        leftLink(path, false);
        return reached;
    }

private:
    // The target of the link name (link its status), which counts as being followed until leftLink. A link
    // met again while it is being followed loops: the error names it once, not every turn of the loop.
    std::optional<QByteArray> nextLink(int at, const QByteArray& name, const QString& path,
                                       const struct stat& status)
    {
        const LinkId id { status.st_dev, status.st_ino };
        for (qsizetype i = 0; i < m_following.size(); ++i) {
            if (m_following[i] == id) {
                settle(i, QStringLiteral("is a link that loops"));
                return std::nullopt;
            }
        }
        if (--m_linksLeft < 0) {
            if (m_following.isEmpty())
                error = QStringLiteral("%1 leads through more than %2 links").arg(path).arg(kMaxLinks);
            else
                settle(0, QStringLiteral("leads through more than %1 links").arg(kMaxLinks));
            return std::nullopt;
        }
        std::optional<QByteArray> target = linkTarget(at, name);
        if (!target) {
            error = systemError(path, errno);
            return std::nullopt;
        }
        m_following.append(id);
        return target;
    }

    // Done following the link at path. A failure met on its way is said to be reached through it when
    // wrap is set, unless a link names the fault itself.
    void leftLink(const QString& path, bool wrap)
    {
        m_following.removeLast();
        if (m_settledAt) {
            if (*m_settledAt == m_following.size()) {
                error = QStringLiteral("%1 %2").arg(path, m_settled);
                m_settledAt.reset();
            }
            return;
        }
        if (wrap)
            error = QStringLiteral("%1 is a link, and %2").arg(path, error);
    }

    // The link followed at index, and every link followed since, end in a fault the link names.
    void settle(qsizetype index, const QString& what)
    {
        m_settledAt = index;
        m_settled = what;
        error.clear();
    }

    Fd checked(Fd folder, const QString& path, Kind kind)
    {
        struct stat st {
        };
        if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0) {
            error = systemError(path, errno);
            return Fd();
        }
        if (!S_ISDIR(st.st_mode)) {
            error = QStringLiteral("%1 is not a folder").arg(path);
            return Fd();
        }
        if (kind == Kind::Level ? !isUsers(st) : !isPassage(st)) {
            error = kind == Kind::Passage && st.st_uid == 0
                ? QStringLiteral("%1 can be changed by other users").arg(path)
                : QStringLiteral("%1 belongs to another user").arg(path);
            return Fd();
        }
        return folder;
    }

    using LinkId = std::pair<dev_t, ino_t>;
    int m_linksLeft = kMaxLinks;
    QList<LinkId> m_following; // the links being followed, outermost first
    std::optional<qsizetype> m_settledAt;
    QString m_settled;
};

} // namespace

OwnFolder OwnFolder::open(const QString& base, const QStringList& below, bool create)
{
    const QString basePath = QDir::cleanPath(base);
    if (!basePath.startsWith(QLatin1Char('/')))
        return OwnFolder(-1, base, QStringLiteral("%1 is no absolute path").arg(base));
    const QString home = QDir::cleanPath(QDir::homePath());
    Walker walker;
    Fd folder;
    QString shown;
    QStringList levels;
    if (home.startsWith(QLatin1Char('/')) && home != QLatin1String("/")
        && (basePath == home || basePath.startsWith(home + QLatin1Char('/')))) {
        // HOME is where the system puts it; from there down every level is the user's.
        folder = Fd(::open(QFile::encodeName(home).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat st {
        };
        if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0)
            return OwnFolder(-1, basePath, systemError(home, errno));
        if (!isUsers(st))
            return OwnFolder(-1, basePath, QStringLiteral("%1 belongs to another user").arg(home));
        shown = home;
        levels = basePath.mid(home.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    } else {
        // A data folder elsewhere: the folders above it are passed through as a link's would be.
        const qsizetype slash = basePath.lastIndexOf(QLatin1Char('/'));
        folder = walker.follow(-1, {}, "/");
        shown = QStringLiteral("/");
        for (const QString& name : basePath.left(slash).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (folder.get() < 0)
                break;
            folder = walker.enter(folder.get(), shown, QFile::encodeName(name), Kind::Passage, create);
            shown = inside(shown, QFile::encodeName(name));
        }
        if (basePath != QLatin1String("/"))
            levels << basePath.mid(slash + 1);
    }
    levels << below;
    for (const QString& name : levels) {
        if (folder.get() < 0)
            break;
        const QByteArray native = QFile::encodeName(name);
        folder = walker.enter(folder.get(), shown, native, Kind::Level, create);
        shown = inside(shown, native);
    }
    const QString path = QDir::cleanPath(basePath + QLatin1Char('/') + below.join(QLatin1Char('/')));
    return folder.get() < 0 ? OwnFolder(-1, path, walker.error) : OwnFolder(folder.release(), path, {});
}

OwnFolder::OwnFolder(OwnFolder&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_path(std::move(other.m_path))
    , m_error(std::move(other.m_error))
{
}

OwnFolder& OwnFolder::operator=(OwnFolder&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
        m_error = std::move(other.m_error);
    }
    return *this;
}

OwnFolder::~OwnFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

// The entry name itself, a link not followed: a file or link of the user's.
bool isUsersEntry(int folder, const QByteArray& name)
{
    struct stat st {
    };
    return isPlainName(name) && ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && isUsers(st);
}

} // namespace

bool OwnFolder::hasOwnFile(const QString& name) const
{
    if (!isValid())
        return false;
    Walker walker;
    const Spot spot = walker.locate(m_fd, m_path, QFile::encodeName(name));
    m_error = walker.error;
    return spot.entry == Entry::OwnFile;
}

bool OwnFolder::replace(const QString& name, const QByteArray& bytes) const
{
    // What is saved must read back: a file past the cap would count as unreadable at the next start.
    if (bytes.size() > RegularFile::kMaxSize) {
        m_error = QStringLiteral("%1 bytes are more than the %2 MiB read back")
                      .arg(bytes.size())
                      .arg(RegularFile::kMaxSize / (1024 * 1024));
        return false;
    }
    if (!isValid())
        return false;
    Walker walker;
    const Spot spot = walker.locate(m_fd, m_path, QFile::encodeName(name));
    m_error = walker.error;
    if (spot.entry == Entry::Other)
        return false;
    const int at = spot.folder.get();
    const QString path = inside(spot.folderPath, spot.name);

    // Made new, never opened through a link; renameat then replaces whatever stands at the name by then,
    // a link included, without following it.
    QByteArray temp;
    Fd file;
    for (int attempt = 0; attempt < 16 && file.get() < 0; ++attempt) {
        temp = '.' + spot.name + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        file = Fd(::openat(at, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           spot.entry == Entry::OwnFile ? 0600 : 0666));
        if (file.get() < 0 && errno != EEXIST)
            break;
    }
    if (file.get() < 0) {
        m_error = systemError(path, errno);
        return false;
    }
    bool written = writeAll(file.get(), bytes)
        && (spot.entry == Entry::Missing || ::fchmod(file.get(), spot.st.st_mode & 0777) == 0)
        && ::fsync(file.get()) == 0;
    int error = errno;
    if (::close(file.release()) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::renameat(at, temp.constData(), at, spot.name.constData()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlinkat(at, temp.constData(), 0);
        m_error = systemError(path, error);
        return false;
    }
    return true;
}

bool OwnFolder::rename(const QString& from, const QString& to) const
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (!hasOwnFile(from))
        return false;
    if (!isUsersEntry(m_fd, source)) {
        m_error = QStringLiteral("%1 is not the user's").arg(inside(m_path, source));
        return false;
    }
    struct stat st {
    };
    if (!isPlainName(target)
        || (::fstatat(m_fd, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && !isUsersEntry(m_fd, target))) {
        m_error = QStringLiteral("%1 is not the user's").arg(inside(m_path, target));
        return false;
    }
    if (::renameat(m_fd, source.constData(), m_fd, target.constData()) != 0) {
        m_error = systemError(inside(m_path, source), errno);
        return false;
    }
    return true;
}

bool OwnFolder::remove(const QString& name) const
{
    const QByteArray native = QFile::encodeName(name);
    if (!hasOwnFile(name) || !isUsersEntry(m_fd, native))
        return false;
    if (::unlinkat(m_fd, native.constData(), 0) != 0) {
        m_error = systemError(inside(m_path, native), errno);
        return false;
    }
    return true;
}

std::optional<QByteArray> OwnFolder::read(const QString& name, qint64 maxSize) const
{
    if (!isValid())
        return std::nullopt;
    Walker walker;
    const Spot spot = walker.locate(m_fd, m_path, QFile::encodeName(name));
    m_error = walker.error;
    // Asked before opening: opening some devices already does something.
    if (spot.entry != Entry::OwnFile)
        return std::nullopt;
    const Fd file(::openat(spot.folder.get(), spot.name.constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    return RegularFile::readOpened(file.get(), maxSize);
}
