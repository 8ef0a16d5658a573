#pragma once

#include "common/FolderItem.h"

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <optional>

// One script-file entry of the keyboard shortcut list; it also makes the entry's line of
// "Shortcut.setting".
class myScriptFile
{
public:
    myScriptFile() = default;
    // Fills the record for an existing file; for none or a missing file it stays empty.
    explicit myScriptFile(const ::FolderItem& file);
    virtual ~myScriptFile() = default;

    // The item the alias string resolves to, or none.
    virtual ::FolderItem FolderItem() const;
    // True when the alias string resolves to an item that exists.
    virtual bool isFileExists() const;
    // active := check box on, a usable hotkey that overlaps nothing, and the file still there.
    virtual void setActiveValue();
    // The same, with the file test answered by a caller that has just looked the file up.
    void setActiveValue(bool fileThere);
    // The entry's line: Base64 alias, Base64 hotkey, check box, active, "2".
    virtual QString saveProperties() const;
    // The file's icon at 16 points; none for an entry made for no file. Made when first asked for: a list
    // of thousands of entries shows a few dozen, and each icon costs more than the rest of its entry.
    QIcon icon() const;

    QByteArray aliasString;
    QString name;
    QString hotkey;
    QString kind; // the text after the last "." of the file's path
    bool checkboxValue = false;
    bool overlappedFile = false;
    bool overlappedHokey = false;
    bool hasUseableHotkey = false;
    qint64 id = 0;
    bool active = false;

private:
    bool activeButForTheFile() const;

    ::FolderItem m_iconFile;
    mutable std::optional<QIcon> m_icon;
    mutable quint64 m_iconGeneration = 0;
};
