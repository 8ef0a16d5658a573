/*
 * Shows a PanelList in a QTableView. PanelTableModel turns the list's change signals into Qt model
 * begin/end calls. PanelCellDelegate paints each cell from the list's rows: depth indent,
 * disclosure triangle, picture and elided text. PanelListView turns off Qt's own selection,
 * scrolling and editing, keeps the selection and the first visible row in the list, and sets its
 * scroll bar to match. Clicks, double clicks and wheel steps are mapped to rows by the list's own
 * row-height rule rather than the table's.
 */
#include "panel/PanelListView.h"

#include "common/forFinderLabel.h"
#include "look/forUIColor.h"
#include "panel/PanelPaint.h"
#include "panel/PanelScriptList.h"
#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Pixels per depth level and the width kept for the disclosure triangle; paint and the mouse hit
// test both use them, so changing one moves both.
constexpr int kDepthIndent = 14;
constexpr int kTriangleWidth = 14;

} // namespace

// ---- Model ----

PanelTableModel::PanelTableModel(PanelList& list, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(list)
{
    // Each begin call must be followed by its end call; PanelList sends both of a pair or neither,
    // as Rebuild silences them together.
    connect(&list, &PanelList::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&list, &PanelList::rowsInserted, this, [this] { endInsertRows(); });
    connect(&list, &PanelList::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(&list, &PanelList::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&list, &PanelList::aboutToReset, this, [this] { beginResetModel(); });
    connect(&list, &PanelList::reset, this, [this] { endResetModel(); });
    connect(&list, &PanelList::rowChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, 2)); });
}

int PanelTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list.RowCount();
}

int PanelTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant PanelTableModel::data(const QModelIndex& index, int role) const
{
    // Only display text is served; colours, pictures and selection come from the delegate, which
    // reads the rows directly.
    if (role != Qt::DisplayRole || !m_list.isRow(index.row()))
        return {};
    return m_list.Cell(index.row(), index.column());
}

// ---- Delegate ----

PanelCellDelegate::PanelCellDelegate(PanelScriptList& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

int PanelCellDelegate::indentOf(const PanelScriptList& model, int row)
{
    const PanelList& list = model.Listbox1;
    if (!list.Hierarchical())
        return 4;
    // A hierarchical row at depth 1 starts its content at 2 + 14 + 14 = 30, and the triangle sits
    // in the 14 pixels before that. A flat list has no triangle and uses 4.
    return 2 + list.row(row).depth * kDepthIndent + kTriangleWidth;
}

void PanelCellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PanelList& list = m_model.Listbox1;
    const int row = index.row();
    const int column = index.column();
    if (!list.isRow(row))
        return;
    const PanelRow& r = list.row(row);
    const bool dark = Platform::appearance().isDark();
    const QRect cell = option.rect;

    p->save();
    // After the translate, every coordinate below is relative to the cell's top-left corner.
    p->translate(cell.topLeft());
    PanelPaint::cellBackground(*p, cell.width(), cell.height(), row, column, list.RowCount(),
                               list.ListIndex(), r.kind(), r.labelIndex(), list.DefaultRowHeight,
                               m_model.IsVisibleHotkey, dark);

    QFont font = m_model.listFont();
    p->setFont(font);
    p->setPen(PanelPaint::cellTextColor(column, r.shortcutActive(), r.isKind(PanelRowKind::Warning), dark));
    if (column == 0) {
        int x = indentOf(m_model, row);
        if (r.expandable) {
            // The disclosure triangle: right when closed, down when open.
            const int cx = x - kTriangleWidth / 2 - 1;
            const int cy = cell.height() / 2;
            QPolygon tri;
            if (r.expanded)
                tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 3);
            else
                tri << QPoint(cx - 2, cy - 4) << QPoint(cx - 2, cy + 4) << QPoint(cx + 3, cy);
            p->setRenderHint(QPainter::Antialiasing);
            p->setBrush(p->pen().color());
            p->drawPolygon(tri);
            p->setBrush(Qt::NoBrush);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        if (!r.picture.isNull()) {
            const QList<QSize> sizes = r.picture.availableSizes();
            // The icon's first available size is used, or 16 when it lists none, and it is capped
            // at two pixels less than the cell height either way.
            int side = sizes.isEmpty() ? 16 : qMin(sizes.first().height(), cell.height() - 2);
            side = qMin(side, cell.height() - 2);
            r.picture.paint(p, QRect(x, (cell.height() - side) / 2, side, side));
            x += side + 4;
        }
        // The tag dot sits at the right end of column 0; keep the text clear of it.
        const int right = cell.width() - (Preferences::pIsSetFinderLabelColor ? 18 : 4);
        const QRect textRect(x, 0, qMax(0, right - x), cell.height());
        const QString text = QFontMetrics(font).elidedText(r.text[0], Qt::ElideRight, textRect.width());
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    } else if (column == 1) {
        p->drawText(QRect(0, 0, cell.width(), cell.height()), Qt::AlignCenter, r.text[1]);
    }
    p->restore();
}

// ---- View ----

PanelListView::PanelListView(PanelScriptList& model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_table(model.Listbox1)
    , m_delegate(model)
{
    setModel(&m_table);
    setItemDelegate(&m_delegate);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's position is shown by pixel (showScrollPosition): a view scrolled by item lays the last row
    // flush with its bottom at the end of its range, and stops a row short of where the panel's bar goes.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's selection is turned off because the selected row lives in PanelList and the delegate
    // paints it; a selection change only repaints the viewport.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setMouseTracking(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setColumnHidden(2, true);

    PanelList& list = model.Listbox1;
    connect(&list, &PanelList::selectionChanged, viewport(), [this] { viewport()->update(); });
    connect(&list, &PanelList::scrollPositionChanged, this, [this] { showScrollPosition(); });
    // A rebuild may have changed the font, row height or columns, so the look is applied again
    // after each reset.
    connect(&m_table, &QAbstractItemModel::modelReset, this, [this] { applyListLook(); });
    connect(&model, &PanelScriptList::columnsChanged, this, [this] { applyListLook(); });
    applyListLook();
}

void PanelListView::applyListLook()
{
    const PanelList& list = m_model.Listbox1;
    setFont(m_model.listFont());
    verticalHeader()->setDefaultSectionSize(list.DefaultRowHeight);
    applyColumnWidths();
    showScrollPosition();
    viewport()->update();
}

void PanelListView::showScrollPosition()
{
    // Row S at y = 0, also where the panel's bar goes past the rows that do not fit and leaves room below the
    // last row: clicks find their row by that same rule.
    const PanelList& list = m_model.Listbox1;
    // With scroll position 5 and row height 23 the bar goes to 115. The maximum is raised when the
    // table's own range is smaller, so the list can sit past the point where the last row reaches
    // the bottom.
    const int offset = list.ScrollPosition() * list.DefaultRowHeight;
    QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() < offset)
        bar->setMaximum(offset);
    bar->setValue(offset);
}

void PanelListView::updateGeometries()
{
    // The table sets its own range from the rows, which may clip the list's position.
    QTableView::updateGeometries();
    // Qt recomputes the scroll range here and may clamp the value, so the list's position is
    // applied again afterwards.
    showScrollPosition();
}

void PanelListView::applyColumnWidths()
{
    const int w1 = m_model.Listbox1.column1Width();
    setColumnHidden(1, w1 <= 0);
    setColumnWidth(1, qMax(0, w1));
    // Column 1 is hidden when its width is 0 or less, and column 0 takes the rest of the viewport.
    setColumnWidth(0, qMax(0, viewport()->width() - qMax(0, w1)));
    setColumnHidden(2, true);
}

void PanelListView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The list's Height is kept equal to the viewport's height in pixels.
    m_model.Listbox1.Height = viewport()->height();
    applyColumnWidths();
}

void PanelListView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are accepted without changing the selection, and so never reach QTableView's
    // own handling.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    PanelList& list = m_model.Listbox1;
    const int row = list.RowFromY(event->position().toPoint().y());
    if (list.isRow(row) && list.row(row).expandable && columnAt(event->position().toPoint().x()) == 0) {
        const int x = event->position().toPoint().x() - columnViewportPosition(0);
        const int indent = PanelCellDelegate::indentOf(m_model, row);
        // The triangle's zone is the 16 pixels before the indent, and with depth 0 that is x from
        // 0 to 15; a click there toggles the row instead of selecting it.
        if (x >= indent - kTriangleWidth - 2 && x < indent) {
            list.setExpanded(row, !list.Expanded(row));
            // The row count has just changed, so the panel's SetScrollMax runs after each toggle.
            m_model.SetScrollMax();
            event->accept();
            return;
        }
    }
    // A click below the last row gives an index that is not a row, which setListIndex turns into
    // no selection.
    list.setListIndex(row);
    event->accept();
}

void PanelListView::mouseReleaseEvent(QMouseEvent* event)
{
    // Accepting without calling the base class keeps QTableView from selecting or dragging on its
    // own.
    event->accept();
}

void PanelListView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void PanelListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int row = m_model.Listbox1.RowFromY(event->position().toPoint().y());
    // Only a row that is already selected reacts, which the first press of the double click has
    // just done; the empty area below the rows does nothing.
    if (!m_model.Listbox1.isRow(row) || m_model.Listbox1.ListIndex() != row)
        return;
    m_model.Listbox1_DoubleClick();
}

void PanelListView::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the y coordinate is passed on, and the receiver finds the row.
    emit contextMenuAt(event->pos().y());
    event->accept();
}

void PanelListView::wheelEvent(QWheelEvent* event)
{
    // By whole rows, as far as the panel's scroll bar goes; the bar then shows the list's position.
    m_wheelAngle += event->angleDelta().y();
    // Angle deltas add up until they reach whole notches of 120; trackpad steps of 40 give one
    // notch on the third event, and the remainder is kept. One notch up moves the first visible
    // row up by wheelScrollLines rows through the panel's scroll bar.
    const int notches = m_wheelAngle / QWheelEvent::DefaultDeltasPerStep;
    m_wheelAngle -= notches * QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        m_model.setScrollBarValue(m_model.Listbox1.ScrollPosition()
                                  - notches * QApplication::wheelScrollLines());
    event->accept();
}

void PanelListView::paintEvent(QPaintEvent* event)
{
    {
        // This painter is in its own scope so that it ends before QTableView paints the same
        // viewport, since only one painter can be active on it at a time.
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), forUIColor::uiBackColor);
    }
    QTableView::paintEvent(event);
    // The empty rows below the last one: the line that closes the last row and the right edge.
    const PanelList& list = m_model.Listbox1;
    QPainter p(viewport());
    p.setPen(forUIColor::uiBorderColorRow);
    const int h = list.DefaultRowHeight;
    // With the last row at y 46 and height 23, the empty area starts at 69; with no rows it starts
    // at 0 and no closing line is drawn.
    const int firstEmptyTop = list.RowCount() == 0 ? 0 : rowViewportPosition(list.RowCount() - 1) + h;
    if (list.RowCount() > 0 && firstEmptyTop < viewport()->height())
        p.drawLine(0, firstEmptyTop, viewport()->width(), firstEmptyTop);
    // The right edge follows the last visible column: column 1 when shortcuts are shown, otherwise
    // column 0.
    const int edgeColumn = m_model.IsVisibleHotkey ? 1 : 0;
    const int edgeX = columnViewportPosition(edgeColumn) + columnWidth(edgeColumn) - 1;
    if (firstEmptyTop < viewport()->height())
        p.drawLine(edgeX, qMax(0, firstEmptyTop), edgeX, viewport()->height());
}
