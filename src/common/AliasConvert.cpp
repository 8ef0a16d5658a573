#include "common/AliasConvert.h"

#include "platform/AliasRecords.h"
#include "platform/Platform.h"

namespace AliasConvert {

QByteArray toAliasString(const FolderItem& item)
{
    // The records make none for a missing item: the item is looked up there, not twice.
    if (item.isNull())
        return {};
    return Platform::aliasRecords().create(item.NativePath());
}

FolderItem toFolderitem(const QByteArray& aliasString)
{
    if (aliasString.isEmpty())
        return {};
    const QString path = Platform::aliasRecords().resolve(aliasString);
    return path.isEmpty() ? FolderItem() : FolderItem(path);
}

} // namespace AliasConvert
