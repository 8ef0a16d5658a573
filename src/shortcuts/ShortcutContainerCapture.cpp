// The validation after every change of the lists, and key capture.
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/myScriptFile.h"
#include "shortcuts/KeyCapture.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutValidation.h"
#include "shortcuts/myListBox.h"

void ShortcutContainer::refreshList(const QStringList& knownPaths)
{
    ShortcutList& builtIns = m_listboxBuiltIn->list();
    ShortcutList& scripts = m_listbox1->list();

    QList<ShortcutValidation::BuiltInRow> builtInRows;
    for (int j = 0; j < builtIns.RowCount(); ++j)
        builtInRows.append({ builtIns.row(j).hotkey, builtIns.row(j).checkbox });
    QList<myScriptFile*> entries;
    QList<bool> wasActive;
    for (int i = 0; i < scripts.RowCount(); ++i) {
        // A row appended by a caller that has not filled it yet has no entry: give it an empty one, so
        // every row keeps its index as its place in the table.
        if (!scripts.row(i).entry)
            scripts.edit(i, [](ShortcutList::Row& r) { r.entry = std::make_shared<myScriptFile>(); });
        entries.append(scripts.row(i).entry.get());
        wasActive.append(entries.last()->active);
    }

    const ShortcutValidation::Outcome outcome
        = ShortcutValidation::validate(builtInRows, entries, knownPaths);
    ShortcutPrefs::pScriptDic = outcome.table;

    // Only the rows whose look changed are redrawn: a long list is validated after every edit.
    for (int j = 0; j < builtIns.RowCount(); ++j) {
        const ShortcutList::Row& r = builtIns.row(j);
        const ShortcutValidation::CellMarks& marks = outcome.builtInMarks.at(j);
        if (r.active == outcome.builtInActive.at(j) && r.nameMark == marks.name
            && r.shortcutMark == marks.shortcut)
            continue;
        builtIns.edit(j, [&](ShortcutList::Row& row) {
            row.active = outcome.builtInActive.at(j);
            row.nameMark = marks.name;
            row.shortcutMark = marks.shortcut;
        });
    }
    for (int i = 0; i < scripts.RowCount(); ++i) {
        const ShortcutList::Row& r = scripts.row(i);
        const ShortcutValidation::CellMarks& marks = outcome.scriptMarks.at(i);
        if (wasActive.at(i) == entries.at(i)->active && r.nameMark == marks.name
            && r.shortcutMark == marks.shortcut)
            continue;
        scripts.edit(i, [&](ShortcutList::Row& row) {
            row.nameMark = marks.name;
            row.shortcutMark = marks.shortcut;
        });
    }
}

myListBox* ShortcutContainer::captureTarget() const
{
    if (m_listbox1->ListIndex() >= 0)
        return m_listbox1;
    if (m_listboxBuiltIn->ListIndex() >= 0)
        return m_listboxBuiltIn;
    return nullptr;
}

bool ShortcutContainer::wouldTakeKey(int keyCode, bool isARepeat, quint64 modifierFlags) const
{
    Q_UNUSED(isARepeat);
    if (!captureTarget())
        return false;
    return KeyCapture::capture(keyCode, false, ModifierKeyClass(modifierFlags)).kind
        != KeyCapture::Result::Refused;
}

bool ShortcutContainer::KeyEventMonitor_KeyDown(const QString& characters, int keyCode, bool isARepeat,
                                                quint64 modifierFlags, const ModifierKeyClass& modifiers)
{
    Q_UNUSED(characters);
    myListBox* target = captureTarget();
    if (!target)
        return false;
    if (isARepeat) {
        // Holding a combination sets it once; its repeats are taken too, so they do not act on the window.
        return wouldTakeKey(keyCode, false, modifierFlags);
    }
    const KeyCapture::Result result = KeyCapture::capture(keyCode, false, modifiers);
    if (result.kind == KeyCapture::Result::Refused)
        return false;

    ShortcutList& list = target->list();
    const bool scriptList = target == m_listbox1;
    list.edit(list.ListIndex(), [&](ShortcutList::Row& r) {
        r.shortcutText = result.shortcutText;
        r.hotkey = result.hotkey;
        if (scriptList && r.entry)
            r.entry->hotkey = result.hotkey;
    });
    refreshList();
    Bowan();
    return true;
}
