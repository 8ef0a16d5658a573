// Save: "Shortcut.setting" written from the two lists.
#include "app/App.h"
#include "common/Localized.h"
#include "common/MsgBox.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "illustrator/myScriptFile.h"
#include "prefs/Preferences.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutLine.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"

namespace {

// Built-in names are matched without regard to case.
bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The window is marked closed first and marked open again if the write fails. refreshList runs
// before the lines are built, so the entries' flags and the hotkey table match the lists.
bool ShortcutContainer::PushButtonSave_Action()
{
    App::instance().IsShowShortcutWindow = false;
    refreshList();
    Preferences::Save();

    // The lines are made first and become the lines in memory only once the file holds them.
    QStringList lines;
    const ShortcutList& builtIns = m_listboxBuiltIn->list();
    for (int j = 0; j < builtIns.RowCount(); ++j) {
        const ShortcutList::Row& r = builtIns.row(j);
        QString type;
        // The entry type is recovered from the row's localized name. A built-in row that matches
        // neither name is not written.
        if (sameText(r.name, Localized::kPastePlainText()))
            type = ShortcutLine::kTypePastePlainText;
        else if (sameText(r.name, Localized::kShow_Hide_Script_Panel()))
            type = ShortcutLine::kTypeShowHidePanel;
        else
            continue;
        lines << ShortcutLine::builtInLine(r.hotkey, r.checkbox, r.active, type);
    }
    const ShortcutList& scripts = m_listbox1->list();
    for (int i = 0; i < scripts.RowCount(); ++i) {
        if (scripts.row(i).entry)
            lines << scripts.row(i).entry->saveProperties();
    }

    const QStringList previous = ShortcutPrefs::pArrRegist;
    ShortcutPrefs::pArrRegist = lines;
    // On failure the window is neither closed nor left, and the caller gets false.
    if (!ShortcutPrefs::ShortcutSettingWrite()) {
        ShortcutPrefs::pArrRegist = previous;
        App::instance().IsShowShortcutWindow = true;
        MsgBox(QStringLiteral("Error accessing \u201CShortcut.setting\u201D file."));
        return false;
    }

    if (w)
        w->closeBySaveOrCancel();
    forIllustrator::activateAiApp(App::instance().curentAppNativePath);
    return true;
}
