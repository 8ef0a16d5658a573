#pragma once

#include "common/FolderItem.h"
#include "shortcuts/ShortcutList.h"

#include <QColor>
#include <QList>
#include <QTableView>
#include <functional>
#include <optional>

class QPainter;

// The view of one shortcut list: three columns (name, centred shortcut, check box), rows of 25 points,
// no header, one selected row at most. What it shows lives in its ShortcutList.
class myListBox : public QTableView
{
    Q_OBJECT
public:
    explicit myListBox(QWidget* parent = nullptr);

    ShortcutList& list() { return m_list; }
    const ShortcutList& list() const { return m_list; }

    // Conveniences of the list that callers outside the window use.
    int RowCount() const { return m_list.RowCount(); }
    int LastIndex() const { return m_list.LastIndex(); }
    void AddRow(const QString& name = QString()) { m_list.AddRow(name); }
    int ListIndex() const { return m_list.ListIndex(); }
    void setListIndex(int index) { m_list.setListIndex(index); }

    bool HasForcus() const { return m_list.HasForcus; }

    // Rows can be dragged to another place, and files dropped on the list (the script list).
    void setReorderAndFileDrops(bool on);

    // Paints a cell's background (cell coordinates); true when it drew nothing and the list's own look
    // stays (the selected row).
    std::function<bool(QPainter& g, int row, int column, const QRect& cell)> CellBackgroundPaint;
    // The text colour of a row's cells; none keeps the list's normal colour.
    std::function<std::optional<QColor>(int row, int column)> CellTextPaint;

    static constexpr int kDefaultRowHeight = 25;

signals:
    // The user toggled the check box of a row.
    void CellAction(int row, int column);
    void DoubleClick();
    // Files dropped on the list, in drop order.
    void DropObject(const QList<FolderItem>& files);
    // The user dragged a row to another place (it is selected there).
    void DragReorderRows();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void syncSelectionFromList();
    bool acceptsDrag(QDropEvent* event) const;
    // The row before which a row dropped at pos goes (the row count: after the last one).
    int insertionRow(const QPoint& pos) const;
    void showDropLine(int row);

    ShortcutList m_list;
    bool m_reorder = false;
    bool m_syncing = false;
    int m_dropLine = -1; // the insertion line shown while a row is dragged; -1 for none
};
