#include "shortcuts/ShortcutValidation.h"

#include "illustrator/HotkeyNEW.h"
#include "illustrator/myScriptFile.h"

namespace ShortcutValidation {

namespace {

using HotkeyNEW::kHotkeyPastePlainText;
using HotkeyNEW::kHotkeyShowHidePanel;

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The native path of an entry's file; empty when its alias string does not resolve, which then
// overlaps with nothing.
QString resolvedPath(const myScriptFile& entry)
{
    if (entry.aliasString.isEmpty())
        return QString();
    return entry.FolderItem().NativePath();
}

} // namespace

bool isUseableHotkey(const QString& hotkey)
{
    if (hotkey.isEmpty() || hotkey == QLatin1String(","))
        return false;
    return !hotkey.section(QLatin1Char(','), 1, 1).isEmpty();
}

qint64 scriptHotkeyId(int row)
{
    if (row < 0)
        return -1;
    qint64 id = row;
    if (id >= kHotkeyPastePlainText)
        ++id;
    if (id >= kHotkeyShowHidePanel)
        ++id;
    return id < HotkeyNEW::kKeypadHotkeyOffset ? id : -1;
}

Outcome validate(const QList<BuiltInRow>& builtIns, const QList<myScriptFile*>& scripts)
{
    Outcome out;
    out.builtInActive.fill(false, builtIns.size());
    out.builtInMarks.fill(CellMarks(), builtIns.size());
    out.scriptMarks.fill(CellMarks(), scripts.size());
    if (builtIns.isEmpty() && scripts.isEmpty())
        return out;

    ShortcutPrefs::ScriptDic table;
    for (int j = 0; j < builtIns.size() && j < 2; ++j) {
        const BuiltInRow& row = builtIns.at(j);
        const bool usable = row.checkbox && isUseableHotkey(row.hotkey);
        if (j == 0) {
            if (usable) {
                table.insert(kHotkeyPastePlainText, { row.hotkey, QByteArray() });
                out.builtInActive[0] = true;
            }
        } else {
            const bool sameAsFirst = sameText(row.hotkey, builtIns.at(0).hotkey);
            if (usable && !sameAsFirst) {
                table.insert(kHotkeyShowHidePanel, { row.hotkey, QByteArray() });
                out.builtInActive[1] = true;
            }
            if (sameAsFirst)
                out.builtInMarks[0].shortcut = true;
        }
    }

    QList<QString> paths;
    paths.reserve(scripts.size());
    for (const myScriptFile* entry : scripts)
        paths << resolvedPath(*entry);

    for (int i = 0; i < scripts.size(); ++i) {
        myScriptFile& entry = *scripts.at(i);
        entry.id = scriptHotkeyId(i);

        // Same file as an earlier active row.
        entry.overlappedFile = false;
        if (i >= 1 && !paths.at(i).isEmpty()) {
            for (int k = 0; k < i; ++k) {
                if (!paths.at(k).isEmpty() && sameText(paths.at(k), paths.at(i)) && scripts.at(k)->active) {
                    out.scriptMarks[k].name = true;
                    entry.overlappedFile = true;
                }
            }
        }

        // Same hotkey as a checked built-in row, else as an earlier checked script row.
        entry.overlappedHokey = false;
        if (!entry.hotkey.isEmpty()) {
            for (int j = 0; j < builtIns.size() && !entry.overlappedHokey; ++j) {
                if (builtIns.at(j).checkbox && sameText(builtIns.at(j).hotkey, entry.hotkey)) {
                    out.builtInMarks[j].shortcut = true;
                    entry.overlappedHokey = true;
                }
            }
            for (int k = 0; k < i && !entry.overlappedHokey; ++k) {
                if (scripts.at(k)->checkboxValue && sameText(scripts.at(k)->hotkey, entry.hotkey)) {
                    out.scriptMarks[k].shortcut = true;
                    entry.overlappedHokey = true;
                }
            }
        }

        entry.hasUseableHotkey = isUseableHotkey(entry.hotkey);
        entry.setActiveValue();
        if (entry.id < 0)
            entry.active = false;
        if (entry.active)
            table.insert(entry.id, { entry.hotkey, entry.aliasString });
    }
    out.table = table;
    return out;
}

} // namespace ShortcutValidation
