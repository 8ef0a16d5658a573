#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The system's reference to a file or folder: an absolute path, as a value. A default-constructed item is
// "none" (isNull); every query on none answers false, empty or none. The item itself is not followed when it
// is a link, except where a member says so.
class FolderItem
{
public:
    FolderItem() = default;
    // A relative path is taken from the current folder; "." and ".." steps are removed.
    explicit FolderItem(const QString& path);

    bool isNull() const { return m_path.isEmpty(); }

    // The file name with its extension ("/" for the root folder).
    QString Name() const;
    QString NativePath() const { return m_path; }
    // The native path with every character a POSIX shell treats specially escaped.
    QString ShellPath() const;
    // The text after the last "." of the name; empty when the name holds no ".".
    QString Extension() const;

    // True for an item on disk; a link counts even when its target is gone.
    bool Exists() const;
    // True for a folder, packages included; a link to a folder counts as a folder.
    bool IsFolder() const;
    // True for a link (a symbolic link here; an alias file on the Finder's side).
    bool Alias() const;
    // A folder that the Finder shows as one file, such as an application or script bundle.
    bool IsPackage() const;
    // False for an item the Finder hides.
    bool Visible() const;
    // The name the Finder shows.
    QString DisplayName() const;

    // The enclosing folder; none for the root folder and for none.
    FolderItem Parent() const;
    // The entry called name inside this folder, whether it exists or not; with resolveLinks a link is
    // replaced by its target (none when the target cannot be found). None for a name that is not a single
    // path component.
    FolderItem Child(const QString& name, bool resolveLinks = true) const;

    // Entries of a folder, hidden ones included, in name order; 0 / empty for anything else.
    int Count() const;
    // Entry index (from 0) of the same listing; none out of range or for a link that does not resolve.
    FolderItem ChildAt(int index, bool resolveLinks = true) const;
    // The whole listing at once (reads the folder once); unresolvable links come back as none.
    QList<FolderItem> Children(bool resolveLinks = true) const;

    // Makes this folder (and missing folders on the way); true when it exists as a folder afterwards.
    bool CreateAsFolder() const;

    bool operator==(const FolderItem& other) const { return m_path == other.m_path; }
    bool operator!=(const FolderItem& other) const { return !(*this == other); }

private:
    // Takes a path that is already absolute and clean as it is.
    struct Clean {
    };
    FolderItem(const QString& cleanPath, Clean)
        : m_path(cleanPath)
    {
    }
    QStringList entryNames() const;
    static FolderItem resolved(const FolderItem& item);

    QString m_path;
};
