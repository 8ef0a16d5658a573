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
class OwnFolder
{
public:
    // <base>/<below...>, each folder of below opened inside the one before it, never through a link; missing
    // ones are made (mode 0700) when create is set. Invalid unless base and every folder below it belong to
    // the user the process runs as. Base itself may be a link (a home laid out over several disks) when the
    // link and the folder holding it are the user's too; the folders above base are taken as they are, and
    // a missing one is made only inside a folder of the user's.
    static OwnFolder open(const QString& base, const QStringList& below, bool create = true);

    OwnFolder() = default;
    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&& other) noexcept;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;
    ~OwnFolder();

    bool isValid() const { return m_fd >= 0; }

    // True when name is a regular file of the user's (not a link).
    bool hasOwnFile(const QString& name) const;

    // Puts bytes in place of name: written to a new file beside it, synced, and renamed over it in one step,
    // so a failed write leaves the previous file whole; an existing file's permissions carry over. False,
    // with nothing changed, unless name is missing or a file of the user's, and for more bytes than
    // RegularFile::read takes back.
    bool replace(const QString& name, const QByteArray& bytes) const;
    // Renames the user's file from to to, in place of a file of the user's there; false for anything else.
    bool rename(const QString& from, const QString& to) const;
    // Deletes the user's file name; false for anything else.
    bool remove(const QString& name) const;
    // As RegularFile::read, for the user's file name.
    std::optional<QByteArray> read(const QString& name, qint64 maxSize = RegularFile::kMaxSize) const;

private:
    explicit OwnFolder(int fd)
        : m_fd(fd)
    {
    }

    int m_fd = -1;
};
