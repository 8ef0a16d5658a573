#include "common/AliasConvert.h"

#include "platform/AliasRecords.h"
#include "platform/Platform.h"

namespace AliasConvert {

QByteArray toAliasString(const FolderItem& item)
{
    if (!item.Exists())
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
