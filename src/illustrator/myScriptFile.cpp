#include "illustrator/myScriptFile.h"

#include "common/AliasConvert.h"
#include "common/Icon.h"
#include "illustrator/ShortcutPrefs.h"

#include <QStringList>

myScriptFile::myScriptFile(const ::FolderItem& file)
{
    if (file.isNull())
        return;
    // The record is made only for an item that exists: the file is looked up once, not twice, for each of
    // the thousands of entries a long shortcut file can hold.
    aliasString = AliasConvert::toAliasString(file);
    if (aliasString.isEmpty() && !file.Exists())
        return;
    name = file.Name();
    m_iconFile = file;
    const QString path = file.NativePath();
    kind = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1);
    hotkey.clear();
}

QIcon myScriptFile::icon() const
{
    // Taken again once an icon has come that took time to make.
    if (!m_icon || m_iconGeneration != Icon::generation()) {
        m_iconGeneration = Icon::generation();
        m_icon = m_iconFile.isNull() ? QIcon() : Icon::GetIcon(m_iconFile, 16);
    }
    return *m_icon;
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

bool myScriptFile::activeButForTheFile() const
{
    return checkboxValue && !hotkey.isEmpty() && hasUseableHotkey && !overlappedHokey && !overlappedFile;
}

void myScriptFile::setActiveValue()
{
    // The file is looked at last, and only when the rest allows the entry to be active.
    active = activeButForTheFile() && isFileExists();
}

void myScriptFile::setActiveValue(bool fileThere)
{
    active = activeButForTheFile() && fileThere;
}

QString myScriptFile::saveProperties() const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList { QString::fromLatin1(aliasString.toBase64()),
                         QString::fromLatin1(hotkey.toUtf8().toBase64()), flag(checkboxValue), flag(active),
                         QStringLiteral("2") }
        .join(ShortcutPrefs::kFieldSeparator);
}
