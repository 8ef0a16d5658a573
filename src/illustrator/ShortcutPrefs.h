#pragma once

#include "common/FolderItem.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The keyboard shortcut file "Shortcut.setting" and its tables in memory.
namespace ShortcutPrefs {

// One entry of the hotkey table: the hotkey string and the alias string of its script (empty for
// the two built-in entries).
struct HotkeyEntry {
    QString hotkey;
    QByteArray aliasString;
};

// Hotkey id -> entry. Ids: 200 Paste Plain Text, 300 Show/Hide Script Panel, otherwise the script's
// row in the shortcut list (0-199 and not 200; only those are registered).
using ScriptDic = QMap<qint64, HotkeyEntry>;

// The lines of "Shortcut.setting" in file order.
extern QStringList pArrRegist;

// The hotkey table the global hotkeys are registered from; none until the shortcut window builds it.
extern std::optional<ScriptDic> pScriptDic;

inline const QString kShortcutFileName = QStringLiteral("Shortcut.setting");
inline const QString kFieldSeparator = QStringLiteral("::");

// The default file: Paste Plain Text on Option-V, Show/Hide Script Panel on Option-Command-F11.
QStringList defaultLines();

// Where the file lives, whether it exists or not; the folders on the way are made when missing.
// Nothing when they cannot be made.
FolderItem getShortcutSettingFile();

// Whether the file is there, a link followed; a link that leads to no file counts as a missing file.
bool ShortcutSettingExists();

// Reads the file into pArrRegist. False, leaving the table as it was, when the file is missing, empty
// or unreadable, OwnFolder's rule refusing it included (the last also shows a message box).
bool ShortcutSettingRead();

// Writes pArrRegist as the file, lines joined by LF, none after the last. The write is atomic: false,
// with the earlier file left whole, when it fails or OwnFolder's rule refuses it, which is said in one line
// on standard error.
[[nodiscard]] bool ShortcutSettingWrite();

} // namespace ShortcutPrefs
