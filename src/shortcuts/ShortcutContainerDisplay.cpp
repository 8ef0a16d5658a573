// How the two lists look and follow the selection: stripes, text colours, the built-in icons, the hint
// label and the set-shortcut flash.
#include "common/General.h"
#include "illustrator/myScriptFile.h"
#include "look/AddRemoveButtons.h"
#include "look/PictureResources.h"
#include "look/ThemePalette.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/myListBox.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

// Text colours for the script list: red marks a file that is gone or in the trash, and grey marks
// a row that is unchecked or inactive.
const QColor kMissingFileText(0xFF6666);
const QColor kInactiveText(0x999999);

bool isDark()
{
    return Platform::appearance().isDark();
}

// Takes the hint colour from the parent's window colour, or from the label itself when it has no
// parent. The palette is set only when the colour differs, so an unchanged colour leaves the
// label's palette alone.
void colourHint(QLabel* label)
{
    const QWidget* under = label->parentWidget() ? label->parentWidget() : label;
    const QColor colour = ThemePalette::hintText(under->palette().color(QPalette::Window));
    QPalette pal = label->palette();
    if (pal.color(QPalette::WindowText) != colour) {
        pal.setColor(QPalette::WindowText, colour);
        label->setPalette(pal);
    }
}

} // namespace

// The selected row gets no stripe or grid lines: it returns true without painting. Other rows get
// a stripe chosen by row parity (row 3 in light appearance gets 0xF1F2F2), a bottom line and, in
// every column but the last, a right-hand line, and then return false.
bool ShortcutContainer::paintCellBackground(QPainter& g, myListBox* list, int row, int column,
                                            const QRect& cell)
{
    if (row >= 0 && row == list->ListIndex())
        return true;
    const bool dark = isDark();
    QColor stripe;
    if (row % 2 == 1)
        stripe = dark ? QColor(0x1F1F1F) : QColor(0xF1F2F2);
    else
        stripe = dark ? QColor(0x171717) : QColor(255, 255, 255, 12);
    g.fillRect(cell, stripe);
    g.setPen(dark ? QColor(0x333333) : QColor(0xD5D5D5));
    const int bottom = cell.height() - 1;
    g.drawLine(0, bottom, cell.width(), bottom);
    if (column < ShortcutList::kColumnCount - 1)
        g.drawLine(cell.width() - 1, 0, cell.width() - 1, bottom);
    return false;
}

bool ShortcutContainer::Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell)
{
    return paintCellBackground(g, m_listbox1, row, column, cell);
}

bool ShortcutContainer::ListboxBuiltIn_CellBackgroundPaint(QPainter& g, int row, int column,
                                                           const QRect& cell)
{
    return paintCellBackground(g, m_listboxBuiltIn, row, column, cell);
}

// Red wins over grey, so an unchecked row whose file is missing shows red. A row with no entry
// keeps the default colour.
std::optional<QColor> ShortcutContainer::Listbox1_CellTextPaint(int row, int column)
{
    Q_UNUSED(column);
    const ShortcutList& list = m_listbox1->list();
    if (row < 0 || row >= list.RowCount() || !list.row(row).entry)
        return std::nullopt;
    // Resolved at every paint, so a file trashed or deleted meanwhile turns red at the next repaint.
    const myScriptFile& entry = *list.row(row).entry;
    const FolderItem file = entry.FolderItem();
    if (file.isNull() || !file.Exists() || General::IsInTrash(file))
        return kMissingFileText;
    if (!entry.checkboxValue || !entry.active)
        return kInactiveText;
    return std::nullopt;
}

// The selected row always keeps the default colour, even when it is unchecked or inactive.
std::optional<QColor> ShortcutContainer::ListboxBuiltIn_CellTextPaint(int row, int column)
{
    Q_UNUSED(column);
    const ShortcutList& list = m_listboxBuiltIn->list();
    if (row < 0 || row >= list.RowCount() || row == list.ListIndex())
        return std::nullopt;
    const ShortcutList::Row& r = list.row(row);
    if (!r.checkbox || !r.active)
        return kInactiveText;
    return std::nullopt;
}

void ShortcutContainer::Listbox1_Open()
{
    // Column 1 centred and column 2 a check box column come with the list itself; files may be dropped.
    m_listbox1->setReorderAndFileDrops(true);
}

void ShortcutContainer::ListboxBuiltIn_Open() { }

// The two lists keep at most one selection between them. Selecting a script row clears the
// built-in selection. Remove is enabled only for a selected script row that has a name. Losing the
// selection while this list has focus also clears the built-in list.
void ShortcutContainer::Listbox1_Change()
{
    SetLabelKeySettingVisible();
    const int selected = m_listbox1->ListIndex();
    if (selected < 0) {
        m_listRowButton->setRemoveEnabled(false);
        if (m_listbox1->HasForcus())
            m_listboxBuiltIn->setListIndex(-1);
    } else {
        m_listboxBuiltIn->setListIndex(-1);
        m_listRowButton->setRemoveEnabled(!m_listbox1->list().row(selected).name.isEmpty());
    }
}

// Selecting a built-in row clears the script selection. Remove stays disabled because
// deleteSelectedLow only removes script rows.
void ShortcutContainer::ListboxBuiltIn_Change()
{
    AdjustIcon();
    SetLabelKeySettingVisible();
    if (m_listboxBuiltIn->ListIndex() < 0) {
        if (m_listbox1->ListIndex() < 0)
            m_listRowButton->setRemoveEnabled(false);
    } else {
        m_listbox1->setListIndex(-1);
        m_listRowButton->setRemoveEnabled(false);
    }
}

// A check box click revalidates, because validate takes each built-in row's check box when it
// builds the table. The list is then repainted.
void ShortcutContainer::ListboxBuiltIn_CellAction(int row, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    refreshList();
    m_listboxBuiltIn->list().Invalidate();
}

void ShortcutContainer::SetLabelKeySettingVisible()
{
    colourHint(m_labelKeySetting);
    // The hint is visible while either list has a selection, which is exactly when captureTarget
    // has a list to send keys to.
    m_labelKeySetting->setVisible(m_listbox1->ListIndex() >= 0 || m_listboxBuiltIn->ListIndex() >= 0);
}

// Only the first two rows get the icon. The dark variant is used in dark appearance, and in light
// appearance for the selected row of the focused list.
void ShortcutContainer::AdjustIcon()
{
    ShortcutList& list = m_listboxBuiltIn->list();
    const bool dark = isDark();
    for (int row = 0; row < 2 && row < list.RowCount(); ++row) {
        // In light appearance the selected row of the focused list sits on the selection colour.
        const bool onSelection = m_listboxBuiltIn->HasForcus() && list.ListIndex() == row;
        const QIcon picture = dark || onSelection ? AppShortcut_Dark() : AppShortcut();
        list.edit(row, [&](ShortcutList::Row& r) { r.picture = picture; });
    }
}

// The flash after a shortcut is set: both lists are repainted now, and Timer1_Action repaints them
// once more before stopping the timer.
void ShortcutContainer::Bowan()
{
    m_listboxBuiltIn->list().Invalidate();
    m_listbox1->list().Invalidate();
    countTimer = 0;
    m_timer1->start();
}

void ShortcutContainer::Timer1_Action()
{
    // With a post-increment the counter reads 0, 1 and then 2, so the third tick repaints, resets
    // the counter and stops the timer.
    if (countTimer++ == 2) {
        countTimer = 0;
        m_listboxBuiltIn->list().Invalidate();
        m_listbox1->list().Invalidate();
        m_timer1->stop();
    }
}
