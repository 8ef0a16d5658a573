#include "shortcuts/myListBox.h"

#include "common/Icon.h"
#include "illustrator/myScriptFile.h"
#include "look/ThemePalette.h"

#include <QAbstractTableModel>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

const char* const kRowMime = "application/x-kelbo-shortcut-row";

// Presents a ShortcutList to the table view.
class ShortcutListModel : public QAbstractTableModel
{
public:
    ShortcutListModel(ShortcutList& list, myListBox* view)
        : QAbstractTableModel(view)
        , m_list(list)
        , m_view(view)
    {
        connect(&list, &ShortcutList::aboutToReset, this, [this] { beginResetModel(); });
        connect(&list, &ShortcutList::reset, this, [this] { endResetModel(); });
        connect(&list, &ShortcutList::rowChanged, this, [this](int row) {
            emit dataChanged(index(row, 0), index(row, ShortcutList::kColumnCount - 1));
        });
        // An icon that took time to make has come: the rows' pictures are asked for again.
        connect(&Icon::changes(), &Icon::Changes::iconChanged, this, [this] {
            if (const int rows = m_list.RowCount())
                emit dataChanged(index(0, 0), index(rows - 1, 0), { Qt::DecorationRole });
        });
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : m_list.RowCount();
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : ShortcutList::kColumnCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_list.RowCount())
            return {};
        const ShortcutList::Row& row = m_list.row(index.row());
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == 0)
                return row.name;
            if (index.column() == 1)
                return row.shortcutText;
            return {};
        case Qt::DecorationRole:
            if (index.column() != 0)
                return {};
            if (!row.picture.isNull())
                return row.picture;
            if (row.entry && !row.entry->icon().isNull())
                return row.entry->icon();
            return {};
        case Qt::CheckStateRole:
            if (index.column() == 2)
                return row.checkbox ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            if (index.column() == 1)
                return int(Qt::AlignCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole: {
            const bool mark = index.column() == 0 ? row.nameMark
                : index.column() == 1             ? row.shortcutMark
                                                  : false;
            if (!mark)
                return {};
            QFont font = m_view->font();
            font.setUnderline(true);
            return font;
        }
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 2 || index.row() >= m_list.RowCount())
            return false;
        const bool on = value.toInt() == Qt::Checked;
        m_list.edit(index.row(), [on](ShortcutList::Row& row) { row.checkbox = on; });
        emit m_view->CellAction(index.row(), index.column());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 2)
            f |= Qt::ItemIsUserCheckable;
        // Without it the view never starts a drag: pressing and moving only moves the selection.
        if (m_view->dragEnabled())
            f |= Qt::ItemIsDragEnabled;
        return f;
    }

private:
    ShortcutList& m_list;
    myListBox* m_view;
};

// Lets the owner paint the cell background and choose the text colour, then draws the cell as usual.
class ShortcutListDelegate : public QStyledItemDelegate
{
public:
    explicit ShortcutListDelegate(myListBox* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        if (m_view->CellBackgroundPaint) {
            painter->save();
            painter->translate(option.rect.topLeft());
            m_view->CellBackgroundPaint(*painter, index.row(), index.column(),
                                        QRect(QPoint(0, 0), option.rect.size()));
            painter->restore();
        }
        if (m_view->CellTextPaint) {
            if (const std::optional<QColor> colour = m_view->CellTextPaint(index.row(), index.column())) {
                opt.palette.setColor(QPalette::Text, *colour);
                // On the selection the colour stays only where it can still be read.
                opt.palette.setColor(
                    QPalette::HighlightedText,
                    ThemePalette::readableOn(*colour, option.palette.color(QPalette::Highlight),
                                             option.palette.color(QPalette::HighlightedText)));
            }
        }
        // The selection shows the row; a focus frame would stay on a cell after its row is deselected.
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    myListBox* m_view;
};

} // namespace

myListBox::myListBox(QWidget* parent)
    : QTableView(parent)
    , m_list(this)
{
    setModel(new ShortcutListModel(m_list, this));
    setItemDelegate(new ShortcutListDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as it leaves a list on the Mac. Walking the cells instead would move
    // the selected row, the row the next key typed is captured for, and never let the focus out.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setIconSize(QSize(16, 16));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    verticalHeader()->setMinimumSectionSize(kDefaultRowHeight);
    // Column widths "*,84,27": the name takes what the other two leave; none can be resized.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    horizontalHeader()->resizeSection(1, 84);
    horizontalHeader()->resizeSection(2, 27);

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing)
            return;
        const QModelIndexList rows = selectionModel()->selectedRows();
        m_list.setListIndex(rows.isEmpty() ? -1 : rows.first().row());
    });
    connect(&m_list, &ShortcutList::Change, this, &myListBox::syncSelectionFromList);
    connect(&m_list, &ShortcutList::reset, this, &myListBox::syncSelectionFromList);
    connect(&m_list, &ShortcutList::repaintRequested, viewport(), qOverload<>(&QWidget::update));
}

void myListBox::syncSelectionFromList()
{
    m_syncing = true;
    const int selected = m_list.ListIndex();
    if (selected < 0)
        selectionModel()->clearSelection();
    else
        selectionModel()->select(model()->index(selected, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void myListBox::setReorderAndFileDrops(bool on)
{
    m_reorder = on;
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

void myListBox::focusInEvent(QFocusEvent* event)
{
    m_list.HasForcus = true;
    // The arrows go on from the selected row, also when code selected it and the view's current cell is
    // elsewhere (the first cell, once the focus comes by Tab). Without scrolling, as a focus change does not.
    const int selected = m_list.ListIndex();
    if (selected >= 0 && currentIndex().row() != selected) {
        const bool scroll = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(model()->index(selected, 0), QItemSelectionModel::NoUpdate);
        setAutoScroll(scroll);
    }
    QTableView::focusInEvent(event);
}

void myListBox::focusOutEvent(QFocusEvent* event)
{
    m_list.HasForcus = false;
    QTableView::focusOutEvent(event);
}

void myListBox::keyPressEvent(QKeyEvent* event)
{
    // With no row chosen, Down chooses the first row and Up the last, as the Mac's lists do. The view would
    // go on from its current cell, which is the first one once the list has the focus: Down skipped it.
    const bool arrow = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    const int rows = model() ? model()->rowCount() : 0;
    if (arrow && rows > 0 && m_list.ListIndex() < 0 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        setCurrentIndex(model()->index(event->key() == Qt::Key_Down ? 0 : rows - 1, 0));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void myListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    emit DoubleClick();
}

void myListBox::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    QPainter p(viewport());
    if (CellBackgroundPaint) {
        // The rows below the last one get the backgrounds of the rows they would be, as the owner paints
        // them.
        const int count = m_list.RowCount();
        int top = count == 0 ? 0 : rowViewportPosition(count - 1) + rowHeight(count - 1);
        const int h = kDefaultRowHeight;
        for (int row = count; top < viewport()->height(); ++row, top += h) {
            for (int column = 0; column < ShortcutList::kColumnCount; ++column) {
                if (isColumnHidden(column))
                    continue;
                const QRect cell(columnViewportPosition(column), top, columnWidth(column), h);
                p.save();
                p.translate(cell.topLeft());
                p.setClipRect(QRect(QPoint(0, 0), cell.size()));
                CellBackgroundPaint(p, row, column, QRect(QPoint(0, 0), cell.size()));
                p.restore();
            }
        }
    }
    if (m_dropLine >= 0) {
        // Where a dragged row would go.
        const int y = m_dropLine < m_list.RowCount()
            ? rowViewportPosition(m_dropLine)
            : rowViewportPosition(m_list.LastIndex()) + rowHeight(m_list.LastIndex());
        p.fillRect(QRect(0, std::max(0, y - 1), viewport()->width(), 2),
                   palette().color(QPalette::Highlight));
    }
}

int myListBox::insertionRow(const QPoint& pos) const
{
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return m_list.RowCount();
    return pos.y() < visualRect(at).center().y() ? at.row() : at.row() + 1;
}

void myListBox::showDropLine(int row)
{
    if (row == m_dropLine)
        return;
    m_dropLine = row;
    viewport()->update();
}

void myListBox::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions);
    if (!m_reorder || m_list.ListIndex() < 0)
        return;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kRowMime), QByteArray::number(m_list.ListIndex()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Copy, so the view never removes the dragged row itself: the list moves it on the drop.
    drag->exec(Qt::CopyAction);
}

bool myListBox::acceptsDrag(QDropEvent* event) const
{
    const QMimeData* mime = event->mimeData();
    return m_reorder
        && (mime->hasUrls() || (event->source() == this && mime->hasFormat(QLatin1String(kRowMime))));
}

void myListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void myListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event)) {
        event->ignore();
        return;
    }
    const bool rowDrag = event->mimeData()->hasFormat(QLatin1String(kRowMime));
    showDropLine(rowDrag ? insertionRow(event->position().toPoint()) : -1);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void myListBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    showDropLine(-1);
    QTableView::dragLeaveEvent(event);
}

void myListBox::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!m_reorder) {
        event->ignore();
        return;
    }
    showDropLine(-1);
    if (event->source() == this && mime->hasFormat(QLatin1String(kRowMime))) {
        // The row goes where the line showed it: between the rows nearest the pointer.
        const int from = mime->data(QLatin1String(kRowMime)).toInt();
        const int before = insertionRow(event->position().toPoint());
        const int to = before > from ? before - 1 : before;
        event->setDropAction(Qt::CopyAction);
        event->accept();
        if (from < 0 || from >= m_list.RowCount() || to == from)
            return;
        m_list.MoveRow(from, to);
        m_list.setListIndex(to);
        emit DragReorderRows();
        return;
    }
    if (mime->hasUrls()) {
        QList<FolderItem> files;
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                files << FolderItem(url.toLocalFile());
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit DropObject(files);
        return;
    }
    event->ignore();
}
