#include "illustrator/myScriptFile.h"

#include "common/AliasConvert.h"
#include "common/Icon.h"
#include "illustrator/ShortcutPrefs.h"

#include <QStringList>

myScriptFile::myScriptFile(const ::FolderItem& file)
{
    if (file.isNull() || !file.Exists())
        return;
    aliasString = AliasConvert::toAliasString(file);
    name = file.Name();
    icon = Icon::GetIcon(file, 16);
    kind = file.NativePath().section(QLatin1Char('.'), -1);
    hotkey.clear();
}

::FolderItem myScriptFile::FolderItem() const
{
    return AliasConvert::toFolderitem(aliasString);
}

bool myScriptFile::isFileExists() const
{
    const ::FolderItem item = AliasConvert::toFolderitem(aliasString);
    return !item.isNull() && item.Exists();
}

void myScriptFile::setActiveValue()
{
    active = false;
    if (!checkboxValue || hotkey.isEmpty() || !hasUseableHotkey || overlappedHokey || overlappedFile)
        return;
    active = isFileExists();
}

QString myScriptFile::saveProperties() const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList { QString::fromLatin1(aliasString.toBase64()),
                         QString::fromLatin1(hotkey.toUtf8().toBase64()), flag(checkboxValue), flag(active),
                         QStringLiteral("2") }
        .join(ShortcutPrefs::kFieldSeparator);
}
