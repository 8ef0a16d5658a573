#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reading and replacing files that other people or programs may have put in place (settings, property
// lists, scripts). Only a regular file counts (a link to one included): a pipe would block the reader for
// good, a device would feed it without end, and a save must never turn a device or pipe into a file.
namespace RegularFile {

// The files read this way are a few KB; one far larger is not what its name says.
constexpr qint64 kMaxSize = 4 * 1024 * 1024;

// The contents of the regular file at path; none when there is none, it holds more than maxSize bytes, or
// it cannot be read. Never waits on a pipe or a device.
std::optional<QByteArray> read(const QString& path, qint64 maxSize = kMaxSize);

// The first n bytes of the regular file at path (fewer when it is shorter); none as for read.
std::optional<QByteArray> readHead(const QString& path, qint64 n);

// True when a save may put a new file at path: nothing is there yet, or a regular file is (a link to one
// counts when the link and the file belong to the user the process runs as). False for a folder, pipe,
// device or socket, for a link that leads to one or nowhere, and for a link or file behind it of another
// user's.
bool isReplaceable(const QString& path);

} // namespace RegularFile
