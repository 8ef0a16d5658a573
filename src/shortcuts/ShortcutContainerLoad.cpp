// Opening the editor, loading "Shortcut.setting" into the two lists, Cancel and the reveal button.
#include "app/App.h"
#include "common/AliasConvert.h"
#include "common/General.h"
#include "common/Localized.h"
#include "illustrator/Mapping.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "illustrator/myScriptFile.h"
#include "look/AddRemoveButtons.h"
#include "shortcuts/MyNSEventMonitor.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutLine.h"
#include "shortcuts/ShortcutValidation.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"

#include <QPushButton>

namespace {

// Column 1 of a loaded row: the hotkey string only when it holds exactly one comma.
bool isWellFormedHotkey(const QString& hotkey)
{
    return hotkey.count(QLatin1Char(',')) == 1;
}

// Writes the default file when there is none. A file that cannot be written leaves the lines as they
// were, so the window opens with whatever was loaded before (nothing on a first run).
void writeDefaultSettingFile()
{
    const QStringList previous = ShortcutPrefs::pArrRegist;
    ShortcutPrefs::pArrRegist = ShortcutPrefs::defaultLines();
    if (!ShortcutPrefs::ShortcutSettingWrite())
        ShortcutPrefs::pArrRegist = previous;
}

} // namespace

void ShortcutContainer::Event_Open()
{
    m_keyEventMonitor->addLocalMonitorForEventsMatchingMask(0xFFFFFFFF, window());
    App::instance().IsShowShortcutWindow = true;
    m_listRowButton->setAddEnabled(true);

    m_pushButton1->setEnabled(readSettingFile());
    openSetting();
}

bool ShortcutContainer::readSettingFile()
{
    if (!ShortcutPrefs::ShortcutSettingExists())
        writeDefaultSettingFile();
    return ShortcutPrefs::ShortcutSettingRead();
}

void ShortcutContainer::buildHotkeyTable()
{
    readSettingFile();
    const LoadedRows rows = loadRows();
    QList<ShortcutValidation::BuiltInRow> builtIns;
    for (const ShortcutList::Row& r : rows.builtIns)
        builtIns.append({ r.hotkey, r.checkbox });
    QList<myScriptFile*> entries;
    for (const ShortcutList::Row& r : rows.scripts)
        entries.append(r.entry.get());
    ShortcutPrefs::pScriptDic = ShortcutValidation::validate(builtIns, entries, rows.scriptPaths).table;
}

void ShortcutContainer::openSetting()
{
    ShortcutList& scripts = m_listbox1->list();
    ShortcutList& builtIns = m_listboxBuiltIn->list();
    scripts.DeleteAllRows();
    builtIns.DeleteAllRows();

    // The rows go into the lists together and are validated once: a validation after each row would be
    // replaced by the next one, and made the loading of a long file take minutes.
    LoadedRows rows = loadRows();
    scripts.AddRows(std::move(rows.scripts));
    builtIns.AddRows(std::move(rows.builtIns));
    refreshList(rows.scriptPaths);
    scripts.setListIndex(-1);
    AdjustIcon();
}

ShortcutContainer::LoadedRows ShortcutContainer::loadRows()
{
    QList<ShortcutList::Row> scriptRows;
    QStringList scriptPaths;
    QList<ShortcutList::Row> builtInRows;
    scriptRows.reserve(ShortcutPrefs::pArrRegist.size());
    scriptPaths.reserve(ShortcutPrefs::pArrRegist.size());
    for (const QString& line : std::as_const(ShortcutPrefs::pArrRegist)) {
        // Short lines (the empty line after a final line feed, hand edits) and bad Base64 are passed over.
        const std::optional<ShortcutLine::Fields> fields = ShortcutLine::parse(line);
        if (!fields)
            continue;
        // An alias string resolves only to an item that exists: the file is not looked up a second time.
        const FolderItem file = AliasConvert::toFolderitem(fields->aliasString);
        const bool fileThere = !file.isNull();
        const QString& type = fields->entryType;
        if (!fileThere && type != ShortcutLine::kTypePastePlainText
            && type != ShortcutLine::kTypeShowHidePanel)
            continue;

        const QString hotkey = isWellFormedHotkey(fields->hotkey) ? fields->hotkey : QString();
        const QString shortcutText = hotkey.isEmpty() ? QString() : Mapping::HotkeyDisplayText(hotkey);
        const bool checked = fields->checkbox;
        if (type == ShortcutLine::kTypeScript) {
            ShortcutList::Row r = newScriptRow(file);
            r.shortcutText = shortcutText;
            r.hotkey = hotkey;
            r.entry->hotkey = hotkey;
            r.checkbox = checked;
            r.entry->checkboxValue = checked;
            // The path its alias string resolves to, as the validation would find it now.
            scriptPaths << (r.entry->aliasString.isEmpty() ? QString() : file.NativePath());
            scriptRows << std::move(r);
        } else if (type == ShortcutLine::kTypePastePlainText || type == ShortcutLine::kTypeShowHidePanel) {
            ShortcutList::Row r;
            r.name = type == ShortcutLine::kTypePastePlainText ? Localized::kPastePlainText()
                                                               : Localized::kShow_Hide_Script_Panel();
            r.shortcutText = shortcutText;
            r.hotkey = hotkey;
            r.checkbox = checked;
            builtInRows << std::move(r);
        }
    }
    return { std::move(scriptRows), std::move(scriptPaths), std::move(builtInRows) };
}

ShortcutList::Row ShortcutContainer::newScriptRow(const FolderItem& file)
{
    auto entry = std::make_shared<myScriptFile>(file);
    ShortcutList::Row r;
    r.name = entry->name;
    r.checkbox = true;
    entry->checkboxValue = true;
    r.entry = entry;
    return r;
}

void ShortcutContainer::addToRow(const FolderItem& file, int row)
{
    ShortcutList& scripts = m_listbox1->list();
    if (row < 0 || row >= scripts.RowCount())
        return;
    const ShortcutList::Row filled = newScriptRow(file);
    scripts.edit(row, [&](ShortcutList::Row& r) {
        r.name = filled.name;
        r.checkbox = filled.checkbox;
        r.entry = filled.entry;
    });
    scripts.setListIndex(-1);
    refreshList();
}

void ShortcutContainer::reloadSetting()
{
    ShortcutPrefs::ShortcutSettingRead();
    openSetting();
}

void ShortcutContainer::PushButtonCancel_Action()
{
    reloadSetting();
    if (w)
        w->closeBySaveOrCancel();
    forIllustrator::activateAiApp(App::instance().curentAppNativePath);
}

void ShortcutContainer::PushButton1_Open()
{
    m_pushButton1->resize(m_pushButton1->sizeHint().width(), 18);
}

void ShortcutContainer::PushButton1_Action()
{
    const FolderItem file = ShortcutPrefs::getShortcutSettingFile();
    if (!file.isNull() && file.Exists())
        showInFinder(file);
}

void ShortcutContainer::showInFinder(const FolderItem& item)
{
    General::ShowInFinder(item);
}
