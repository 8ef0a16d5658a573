#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

class PanelList;
class PanelScriptList;

// The panel list's rows as a table for the view; every change comes from the PanelList.
class PanelTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PanelTableModel(PanelList& list, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    PanelList& m_list;
};

// Paints a cell the panel's way: background, selection, separators, tag dot, picture, text colour.
class PanelCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PanelCellDelegate(PanelScriptList& model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Indent of a row's content in column 0 (depth and disclosure triangle).
    static int indentOf(const PanelScriptList& model, int row);

private:
    PanelScriptList& m_model;
};

// The thin view of the panel list: no header, no scroll bars of its own, no selection model (the
// selection is the list's), clicks and wheel forwarded to the model.
class PanelListView : public QTableView
{
    Q_OBJECT
public:
    explicit PanelListView(PanelScriptList& model, QWidget* parent = nullptr);

    // Applies the list's font, row height and column widths.
    void applyListLook();
    // Puts the list's first visible row at the top of the view.
    void showScrollPosition();

signals:
    // A right-click at y (list coordinates) asks for the context menu.
    void contextMenuAt(int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void applyColumnWidths();
    PanelScriptList& m_model;
    PanelTableModel m_table;
    PanelCellDelegate m_delegate;
    // Wheel turns of less than a notch, kept until they add up to one.
    int m_wheelAngle = 0;
};
