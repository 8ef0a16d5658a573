#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

// Reading XML property lists such as an application bundle's Info.plist, which others can hand the user.
namespace PropertyList {

// Values nested deeper than this are not a property list anyone writes.
inline constexpr int kMaxDepth = 64;
// A property list's elements carry one attribute at most (the version of <plist>).
inline constexpr int kMaxAttributes = 8;
// An application's Info.plist is a few tens of KB, a few hundred at most; many tiny values make a larger
// valid one slow to read and large once read.
inline constexpr qint64 kMaxFileSize = 1024 * 1024;

// Whether the XML text is free of what no property list needs and what makes an XML reader's work grow
// faster than the text: a document type with an internal subset, a reference to any entity but the five
// predefined ones (character references are fine), an element of more than kMaxAttributes attributes, or
// elements nested deeper than values kMaxDepth deep. Checked in one pass, on UTF-8 or decoded text.
bool withinBounds(QByteArrayView utf8);
bool withinBounds(QStringView text);

// The top-level dictionary of an XML property list: strings as QString, arrays as QVariantList,
// dictionaries as QVariantMap, integers as qint64, reals as double, booleans, dates as QDateTime, data
// as QByteArray. Nothing when the bytes are not a well-formed property list with a dictionary on top, or
// not within bounds.
std::optional<QVariantMap> readDictionary(const QByteArray& bytes);

// As readDictionary, for the regular file at path, of at most kMaxFileSize bytes. A file is read once while
// it stays the same file with the same size and times, its answer none included: callers may ask at every
// switch to an application.
std::optional<QVariantMap> readFile(const QString& path);

} // namespace PropertyList
