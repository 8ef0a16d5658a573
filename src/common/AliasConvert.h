#pragma once

#include "common/FolderItem.h"

#include <QByteArray>

// Alias strings: the system's only stored form of a reference to a file or folder. They hold arbitrary
// bytes (store them Base64-encoded); the empty string means no reference.
namespace AliasConvert {

// The alias string of an existing item; empty for none, a missing item, or when no record can be made.
// Made twice for the same unchanged item it gives equal bytes.
QByteArray toAliasString(const FolderItem& item);

// The existing item an alias string designates; none for the empty string and for bytes that do not
// resolve, which include a reference to an item that is gone.
FolderItem toFolderitem(const QByteArray& aliasString);

} // namespace AliasConvert
