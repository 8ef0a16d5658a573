/*
 * Wraps one absolute, cleaned path as a value. Name, Extension, Parent and ShellPath are string
 * work on that path. Existence and kind come from QFileInfo, and Finder-facing answers come from
 * Platform's workspace and finderInfo. Count, ChildAt and Children each read the folder again
 * through entryNames and build entries with Child, which follows links through resolved on
 * request. An empty path is none and short-circuits every query.
 */
#include "common/FolderItem.h"

#include "platform/FinderInfo.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"

#include <QDir>
#include <QFileInfo>

FolderItem::FolderItem(const QString& path)
{
    // QDir("") means the current folder, so an empty path must stay none instead.
    if (path.isEmpty())
        return;
    // Makes the path absolute and removes ".", "..", repeated and trailing slashes, so
    // "/a/b/../c/" becomes "/a/c". Name, Parent and Child rely on there being no trailing slash.
    m_path = QDir::cleanPath(QDir(path).absolutePath());
}

QString FolderItem::Name() const
{
    if (isNull())
        return {};
    if (m_path == QLatin1String("/"))
        return m_path;
    // For "/a/b.txt" the last slash is at 2, which gives "b.txt".
    return m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FolderItem::ShellPath() const
{
    QString out;
    out.reserve(m_path.size() + 8);
    for (const QChar c : m_path) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || QStringView(u"/._-+,:@%").contains(c) || u > 0x7F;
        if (plain)
            out += c;
        else if (u < 0x20 || u == 0x7F)
            // A backslash would turn a newline into a line continuation; quotes keep control characters.
            out += QLatin1Char('\'') + c + QLatin1Char('\'');
        else
            out += QLatin1Char('\\') + c;
    }
    return out;
}

QString FolderItem::Extension() const
{
    const QString name = Name();
    // "archive.tar.gz" gives "gz", ".profile" gives "profile", and "a." gives empty.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

bool FolderItem::Exists() const
{
    if (isNull())
        return false;
    const QFileInfo info(m_path);
    // exists() follows the link and is false when its target is gone; isSymLink still reports the
    // link itself.
    return info.exists() || info.isSymLink();
}

bool FolderItem::IsFolder() const
{
    return !isNull() && QFileInfo(m_path).isDir();
}

bool FolderItem::Alias() const
{
    return !isNull() && QFileInfo(m_path).isSymLink();
}

bool FolderItem::IsPackage() const
{
    // Checking IsFolder first keeps plain files from reaching the workspace query.
    return IsFolder() && Platform::workspace().isPackage(m_path);
}

bool FolderItem::Visible() const
{
    return !isNull() && Platform::finderInfo().isVisible(m_path);
}

QString FolderItem::DisplayName() const
{
    return isNull() ? QString() : Platform::finderInfo().displayName(m_path);
}

FolderItem FolderItem::Parent() const
{
    if (isNull() || m_path == QLatin1String("/"))
        return {};
    const int slash = m_path.lastIndexOf(QLatin1Char('/'));
    // "/a" has its slash at 0 and gives "/"; "/a/b" gives "/a".
    return FolderItem(slash <= 0 ? QStringLiteral("/") : m_path.left(slash));
}

FolderItem FolderItem::resolved(const FolderItem& item)
{
    // A non-link comes back unchanged. canonicalFilePath follows every link level and is empty for
    // a missing target, which yields none.
    if (!item.Alias())
        return item;
    const QString target = QFileInfo(item.m_path).canonicalFilePath();
    return target.isEmpty() ? FolderItem() : FolderItem(target);
}

FolderItem FolderItem::Child(const QString& name, bool resolveLinks) const
{
    // Rejects names that would leave this folder or step through several levels.
    if (isNull() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return {};
    // A clean folder path joined with one plain name is clean already; a listing asks this for every entry.
    const FolderItem child(m_path == QLatin1String("/") ? m_path + name : m_path + QLatin1Char('/') + name,
                           Clean {});
    // Without resolveLinks, a link keeps its own path.
    return resolveLinks ? resolved(child) : child;
}

QStringList FolderItem::entryNames() const
{
    if (isNull())
        return {};
    // The listing includes hidden and system entries, excludes "." and "..", and is sorted by
    // name. Each call reads the disk afresh, so an index taken from Count can shift if the folder
    // changes in between.
    return QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

int FolderItem::Count() const
{
    return int(entryNames().size());
}

FolderItem FolderItem::ChildAt(int index, bool resolveLinks) const
{
    const QStringList names = entryNames();
    // A negative or too-large index gives none.
    if (index < 0 || index >= names.size())
        return {};
    return Child(names.at(index), resolveLinks);
}

QList<FolderItem> FolderItem::Children(bool resolveLinks) const
{
    QList<FolderItem> out;
    const QStringList names = entryNames();
    out.reserve(names.size());
    for (const QString& name : names)
        out.append(Child(name, resolveLinks));
    return out;
}

bool FolderItem::CreateAsFolder() const
{
    // mkpath also succeeds when the path already exists; the isDir check makes an existing plain
    // file at the path answer false.
    return !isNull() && QDir().mkpath(m_path) && QFileInfo(m_path).isDir();
}
