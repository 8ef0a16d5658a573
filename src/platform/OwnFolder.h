#pragma once

#include "platform/RegularFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// A folder of the user's own, held open: every change goes into the folder that was checked, whatever
// happens to its path meanwhile. Run as root with another user's HOME (as `sudo -E` leaves it), a path
// checked and then written by name lets that user's links steer root's writes into any folder, and a link
// swapped in between the check and the write wins the race.
//
// One rule for reading and for saving, at every level from HOME down (from the data folder down when it
// lies outside HOME): each folder and file must be the user's own. A link there is followed when it is the
// user's own and every folder it leads through is the user's, or the system's (root's, and writable by
// root alone or sticky): users keep such folders and files as links into a repository of their own, as
// GNU Stow makes them.
class OwnFolder
{
public:
    // <base>/<below...>, each level checked by the rule; missing folders are made (mode 0700) when create
    // is set, and only inside a folder of the user's. HOME itself is taken where the system puts it; above
    // a base outside HOME, the folders must be the user's or the system's.
    static OwnFolder open(const QString& base, const QStringList& below, bool create = true);

    OwnFolder() = default;
    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder();

    bool isValid() const { return m_fd >= 0; }

    // Why the folder could not be opened, or why its last change or read was refused; one line naming
    // the path at fault.
    QString error() const { return m_error; }

    // True when name is a file of the user's, or a link by the rule to one.
    bool hasOwnFile(const QString& name) const;

    // Puts bytes in place of the file name stands for (through a link by the rule, the file it leads to):
    // written to a new file beside it, synced, and renamed over it in one step, so a failed write leaves
    // the previous file whole; an existing file's permissions carry over. False, with nothing changed,
    // for anything the rule refuses, and for more bytes than RegularFile::read takes back.
    bool replace(const QString& name, const QByteArray& bytes) const;
    // Renames the entry from, a file of the user's or a link by the rule to one, to to, in place of a
    // file or link of the user's there; a link is moved itself, its file stays. False for anything else.
    bool rename(const QString& from, const QString& to) const;
    // Deletes the entry name, as rename takes it (a link, not its file); false for anything else.
    bool remove(const QString& name) const;
    // As RegularFile::read, for the file name stands for.
    std::optional<QByteArray> read(const QString& name, qint64 maxSize = RegularFile::kMaxSize) const;

private:
    OwnFolder(int fd, const QString& path, const QString& error)
        : m_fd(fd)
        , m_path(path)
        , m_error(error)
    {
    }

    int m_fd = -1;
    QString m_path; // as the caller named it, for the errors
    mutable QString m_error;
};
