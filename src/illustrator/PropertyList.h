#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// Reading XML property lists such as an application bundle's Info.plist.
namespace PropertyList {

// The top-level dictionary of an XML property list: strings as QString, arrays as QVariantList,
// dictionaries as QVariantMap, integers as qint64, reals as double, booleans, dates as QDateTime, data
// as QByteArray. Nothing when the bytes are not a well-formed property list with a dictionary on top.
std::optional<QVariantMap> readDictionary(const QByteArray& bytes);

} // namespace PropertyList
