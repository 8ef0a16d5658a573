// Editing the script rows: add (file chooser, drop), reorder, remove, check box, and the row menu.
#include "common/General.h"
#include "common/Localized.h"
#include "illustrator/forIllustrator.h"
#include "illustrator/myScriptFile.h"
#include "shortcuts/LocalizedShortcutPrefs.h"
#include "shortcuts/ScriptFileChooser.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/myListBox.h"

#include <QHeaderView>
#include <QMenu>

// Opens the row menu for the selected row. A selection past the last row is cleared instead.
void ShortcutContainer::Listbox1_DoubleClick()
{
    const int selected = m_listbox1->ListIndex();
    if (selected < 0)
        return;
    if (selected > m_listbox1->LastIndex()) {
        m_listbox1->setListIndex(-1);
        return;
    }
    runPopup();
}

// Disabled items list each problem in a fixed order. At most one hotkey problem is shown: none
// set, then unusable, then already in use. The trash check runs only for a file that exists. The
// enabled actions carry object names that runPopup matches on.
std::unique_ptr<QMenu> ShortcutContainer::makeRowMenu(const myScriptFile& entry) const
{
    auto menu = std::make_unique<QMenu>();
    auto problem = [&](const QString& text) { menu->addAction(text)->setEnabled(false); };
    const bool exists = entry.isFileExists();
    if (!exists)
        problem(LocalizedShortcutPrefs::kFileNotFound());
    if (exists && General::IsInTrash(entry.FolderItem()))
        problem(Localized::kInTrachBox());
    if (entry.overlappedFile)
        problem(LocalizedShortcutPrefs::kFileAlreadyEnabled());
    if (entry.hotkey.isEmpty())
        problem(LocalizedShortcutPrefs::kShortcutNotSetUp());
    else if (!entry.hasUseableHotkey)
        problem(LocalizedShortcutPrefs::kShortcutInvalid());
    else if (entry.overlappedHokey)
        problem(LocalizedShortcutPrefs::kShortcutAlreadyEnabled());
    if (!entry.checkboxValue)
        problem(LocalizedShortcutPrefs::kSetupInvalidCheckBox());
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    if (exists) {
        menu->addAction(Localized::kShowInFinder())->setObjectName(QStringLiteral("showInFinder"));
        menu->addSeparator();
    }
    menu->addAction(Localized::kClear())->setObjectName(QStringLiteral("Delete"));
    return menu;
}

void ShortcutContainer::runPopup()
{
    const int selected = m_listbox1->ListIndex();
    if (selected < 0 || !m_listbox1->list().row(selected).entry)
        return;
    const std::shared_ptr<myScriptFile> entry = m_listbox1->list().row(selected).entry;
    std::unique_ptr<QMenu> menu = makeRowMenu(*entry);

    // 10 points right of the list's left edge and 4 points below the selected row.
    const int firstVisible = std::max(0, m_listbox1->rowAt(0));
    const int rowHeight = m_listbox1->verticalHeader()->defaultSectionSize();
    const QPoint at = m_listbox1->mapToGlobal(QPoint(10, rowHeight * (selected - firstVisible + 1) + 4));
    // exec runs a nested event loop that can destroy the container, so nothing is touched
    // afterwards unless it is still alive. The shared_ptr copy of the entry keeps the file
    // available for Show in Finder even if the rows changed meanwhile.
    QPointer<ShortcutContainer> alive(this);
    QAction* chosen = menu->exec(at);
    if (!alive || !chosen)
        return;
    if (chosen->objectName() == QLatin1String("showInFinder"))
        showInFinder(entry->FolderItem());
    else if (chosen->objectName() == QLatin1String("Delete"))
        deleteSelectedLow();
}

// Null files and files that are not target files are skipped. Each accepted file gets an empty row
// that addToRow fills and validates. The final refreshList runs even when nothing was accepted.
void ShortcutContainer::Listbox1_DropObject(const QList<FolderItem>& files)
{
    ShortcutList& scripts = m_listbox1->list();
    for (const FolderItem& file : files) {
        if (file.isNull() || !forIllustrator::isTargetFile(file))
            continue;
        scripts.AddRow(QString());
        addToRow(file, scripts.LastIndex());
    }
    refreshList();
}

void ShortcutContainer::Listbox1_DragReorderRows()
{
    // The first row in list order wins a collision, and a script's hotkey id is its row: the new order is
    // validated at once, so the marks, colours and table follow it.
    refreshList();
    m_listbox1->list().Invalidate();
}

// The check box column changes only the row's own flag. Copying it into the entry's checkboxValue
// is what validation, the text colour and the row menu read.
void ShortcutContainer::Listbox1_CellAction(int row, int column)
{
    Q_UNUSED(column);
    ShortcutList& scripts = m_listbox1->list();
    if (row < 0 || row >= scripts.RowCount())
        return;
    scripts.edit(row, [](ShortcutList::Row& r) {
        if (r.entry)
            r.entry->checkboxValue = r.checkbox;
    });
    refreshList();
    scripts.Invalidate();
}

void ShortcutContainer::ShowOpenPanelMultiple()
{
    // One chooser at a time: the one shown before goes, with its file-system model and the thread that
    // model reads folders on.
    if (p)
        p->deleteLater();
    auto* chooser = new ScriptFileChooser(this);
    // The chooser must survive exec so that selectedFiles can still be read. The pointer p is
    // checked again because the chooser can be gone by the time exec returns.
    chooser->setAttribute(Qt::WA_DeleteOnClose, false);
    p = chooser;
    QPointer<ShortcutContainer> alive(this);
    const int result = chooser->exec();
    if (!alive || !p)
        return;
    // A rejected dialog gives no files. Missing files, aliases and files that are not target files
    // are skipped, and each kept file gets its own filled row.
    const QStringList chosen = result == QDialog::Accepted ? chooser->selectedFiles() : QStringList();
    ShortcutList& scripts = m_listbox1->list();
    for (const QString& path : chosen) {
        const FolderItem file(path);
        if (!file.Exists() || file.Alias() || !forIllustrator::isTargetFile(file))
            continue;
        scripts.AddRow(QString());
        addToRow(file, scripts.LastIndex());
    }
}

// RemoveRow drops the selection when the removed row was selected, so the index set here always
// emits Change unless the list is now empty. The next row takes the freed index; after removing
// the last row the selection moves up. For example, removing row 3 of 4 selects row 2.
void ShortcutContainer::deleteSelectedLow()
{
    ShortcutList& scripts = m_listbox1->list();
    const int selected = scripts.ListIndex();
    if (selected < 0)
        return;
    scripts.RemoveRow(selected);
    if (scripts.RowCount() == 0)
        scripts.setListIndex(-1);
    else if (selected > scripts.LastIndex())
        scripts.setListIndex(scripts.LastIndex());
    else
        scripts.setListIndex(selected);
    refreshList();
}

void ShortcutContainer::ListRowButton_Add()
{
    ShowOpenPanelMultiple();
}

void ShortcutContainer::ListRowButton_Remove()
{
    deleteSelectedLow();
}
