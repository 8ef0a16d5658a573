#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading files that other people or programs may have put in place (settings, property lists, scripts).
// Only a regular file counts (a link to one included): a pipe would block the reader for good, and a device
// would feed it without end. Saves go through OwnFolder.
namespace RegularFile {

// The files read this way are a few KB; one far larger is not what its name says.
constexpr qint64 kMaxSize = 4 * 1024 * 1024;

// What tells one state of a file from another: rewritten, its size or times change; replaced, it is another
// file.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const Stamp&) const = default;
};

// The stamp of the regular file at path as it is now; none when there is none.
std::optional<Stamp> stamp(const QString& path);

// The contents of the regular file at path; none when there is none, it holds more than maxSize bytes, or
// it cannot be read. Never waits on a pipe or a device. Once the file is open, stamp (when given) is set to
// the opened file's, whatever comes of the reading.
std::optional<QByteArray> read(const QString& path, qint64 maxSize = kMaxSize, Stamp* stamp = nullptr);

// The first n bytes of the regular file at path (fewer when it is shorter); none as for read.
std::optional<QByteArray> readHead(const QString& path, qint64 n);

// As read, for a file already open at fd (which stays open).
std::optional<QByteArray> readOpened(int fd, qint64 maxSize = kMaxSize);

} // namespace RegularFile
