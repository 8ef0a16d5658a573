#include "shortcuts/ShortcutValidation.h"

#include "illustrator/HotkeyNEW.h"
#include "illustrator/myScriptFile.h"

#include <QHash>

namespace ShortcutValidation {

namespace {

using HotkeyNEW::kHotkeyPastePlainText;
using HotkeyNEW::kHotkeyShowHidePanel;

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The text with each character case-folded as sameText folds it, so that two texts are the same text
// exactly when their keys are equal: a hash finds a text ignoring its letter case.
QString foldedKey(const QString& text)
{
    // Room for a folded character that needs two code units where the text had one.
    QString key(2 * text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (c < 0x80) {
            out[n++] = char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const char32_t folded = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded)) {
            out[n++] = QChar::highSurrogate(folded);
            out[n++] = QChar::lowSurrogate(folded);
        } else {
            out[n++] = char16_t(folded);
        }
    }
    key.truncate(n);
    return key;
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
    // The field after the first comma is not empty.
    const qsizetype comma = hotkey.indexOf(QLatin1Char(','));
    return comma >= 0 && comma + 1 < hotkey.size() && hotkey.at(comma + 1) != QLatin1Char(',');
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

Outcome validate(const QList<BuiltInRow>& builtIns, const QList<myScriptFile*>& scripts,
                 const QStringList& knownPaths)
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

    // One pass over the script rows. An earlier row that a later one can collide with is found by its
    // folded key: the first checked row of each hotkey string, and the active row of each file (a later
    // row for the same file never becomes active, so there is one).
    QHash<QString, int> firstCheckedBuiltIn;
    for (int j = builtIns.size() - 1; j >= 0; --j) {
        if (builtIns.at(j).checkbox && !builtIns.at(j).hotkey.isEmpty())
            firstCheckedBuiltIn.insert(foldedKey(builtIns.at(j).hotkey), j);
    }
    QHash<QString, int> firstCheckedScript;
    QHash<QString, int> activeFile;

    for (int i = 0; i < scripts.size(); ++i) {
        myScriptFile& entry = *scripts.at(i);
        entry.id = scriptHotkeyId(i);
        const bool pathKnown = knownPaths.size() == scripts.size();
        const QString path = pathKnown ? knownPaths.at(i) : resolvedPath(entry);
        const QString pathKey = foldedKey(path);
        const QString hotkeyKey = foldedKey(entry.hotkey);

        // Same file as an earlier active row.
        entry.overlappedFile = false;
        if (i >= 1 && !path.isEmpty()) {
            if (const auto it = activeFile.constFind(pathKey); it != activeFile.cend()) {
                out.scriptMarks[it.value()].name = true;
                entry.overlappedFile = true;
            }
        }

        // Same hotkey as a checked built-in row, else as an earlier checked script row.
        entry.overlappedHokey = false;
        if (!entry.hotkey.isEmpty()) {
            if (const auto it = firstCheckedBuiltIn.constFind(hotkeyKey); it != firstCheckedBuiltIn.cend()) {
                out.builtInMarks[it.value()].shortcut = true;
                entry.overlappedHokey = true;
            } else if (const auto earlier = firstCheckedScript.constFind(hotkeyKey);
                       earlier != firstCheckedScript.cend()) {
                out.scriptMarks[earlier.value()].shortcut = true;
                entry.overlappedHokey = true;
            }
            if (entry.checkboxValue && !firstCheckedScript.contains(hotkeyKey))
                firstCheckedScript.insert(hotkeyKey, i);
        }

        entry.hasUseableHotkey = isUseableHotkey(entry.hotkey);
        // A row past the ids that can be registered is never active; its file need not be looked at.
        if (entry.id < 0)
            entry.active = false;
        else if (pathKnown)
            entry.setActiveValue(!path.isEmpty());
        else
            entry.setActiveValue();
        if (entry.active) {
            table.insert(entry.id, { entry.hotkey, entry.aliasString });
            if (!path.isEmpty() && !activeFile.contains(pathKey))
                activeFile.insert(pathKey, i);
        }
    }
    out.table = table;
    return out;
}

} // namespace ShortcutValidation
