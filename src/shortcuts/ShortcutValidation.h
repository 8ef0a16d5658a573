#pragma once

#include "illustrator/ShortcutPrefs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class myScriptFile;

// The check of every row of the shortcut window: which shortcuts can be registered, which rows a
// collision marks, and the hotkey table built from the rows that win. Works on plain row data.
namespace ShortcutValidation {

// One row of the built-in list: its hotkey string and its check box.
struct BuiltInRow {
    QString hotkey;
    bool checkbox = false;
};

// Conflict marks (underlines) of a row's name cell (column 0) and shortcut cell (column 1).
struct CellMarks {
    bool name = false;
    bool shortcut = false;
    bool operator==(const CellMarks&) const = default;
};

struct Outcome {
    // None exactly when both lists are empty.
    std::optional<ShortcutPrefs::ScriptDic> table;
    // Per built-in row: whether it got an entry in the table.
    QList<bool> builtInActive;
    QList<CellMarks> builtInMarks;
    QList<CellMarks> scriptMarks;
};

// Not empty, not a lone comma, and a map name after the first comma.
bool isUseableHotkey(const QString& hotkey);

// The hotkey id of a script row: its index, skipping the built-in ids 200 and 300, and below 400 (the
// registration reserves 400 and up for the keypad twin of a key). -1 for a row beyond that range.
qint64 scriptHotkeyId(int row);

// Checks the rows in list order (built-in rows first); the first row wins a collision and a built-in row
// wins over any script row. Writes each entry's id, overlap flags, usable flag and active flag.
// An entry's hotkey string is its row's column 1 tag (the two are always set together). knownPaths, when
// given, holds the native paths of the scripts' files as the caller has just looked them up, in the same
// order, empty for a file not found; a file found there is not looked at again. Otherwise each entry's
// alias string is resolved here.
Outcome validate(const QList<BuiltInRow>& builtIns, const QList<myScriptFile*>& scripts,
                 const QStringList& knownPaths = {});

} // namespace ShortcutValidation
