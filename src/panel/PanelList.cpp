/*
 * Holds the panel list's rows as one flat vector, where a folder's children follow it with a
 * greater depth, along with the selection and the first visible row. It tells a view about each
 * change through insert, remove, reset and change signals. Rebuild silences the per-row signals
 * and counts nested uses so that only the outermost one sends the reset pair. While setExpanded
 * runs the expand handler, a stack of insertion points makes AddRow and AddFolder put new rows
 * under the row being expanded.
 */
#include "panel/PanelList.h"

#include <QStringList>

PanelList::Rebuild::Rebuild(PanelList& list)
    : m_list(list)
{
    // Only the outermost Rebuild sends aboutToReset, and its matching destructor sends reset, so
    // nested rebuilds give the view one begin/end pair.
    if (m_list.m_rebuilding++ == 0)
        emit m_list.aboutToReset();
}

PanelList::Rebuild::~Rebuild()
{
    if (--m_list.m_rebuilding == 0)
        emit m_list.reset();
}

void PanelList::DeleteAllRows()
{
    // Inside a Rebuild the outer reset pair already covers the clearing. The selection change is
    // still signalled, because the view repaints and Change callers act on it.
    if (!m_rebuilding)
        emit aboutToReset();
    m_rows.clear();
    m_insertions.clear();
    m_lastIndex = -1;
    const bool hadSelection = m_listIndex != -1;
    m_listIndex = -1;
    m_scrollPosition = 0;
    if (!m_rebuilding)
        emit reset();
    if (hadSelection) {
        emit selectionChanged(-1);
        if (Change)
            Change();
    }
}

int PanelList::insertRow(PanelRow row)
{
    int at = RowCount();
    row.depth = 0;
    if (!m_insertions.isEmpty()) {
        // Inside an expand handler the row goes at the innermost insertion point, with that
        // expansion's depth; otherwise it is appended at depth 0.
        at = m_insertions.last().at;
        row.depth = m_insertions.last().depth;
    }
    if (!m_rebuilding)
        emit rowsAboutToBeInserted(at, at);
    m_rows.insert(at, std::move(row));
    // Every expansion in progress lies around this point: its next row goes after the new one.
    for (Insertion& ins : m_insertions)
        if (ins.at >= at)
            ++ins.at;
    // A selection at or after the new row moves down with its row, so it still names the same row.
    if (m_listIndex >= at)
        ++m_listIndex;
    m_lastIndex = at;
    if (!m_rebuilding)
        emit rowsInserted();
    return at;
}

int PanelList::AddRow(const QString& text)
{
    PanelRow row;
    row.text[0] = text;
    return insertRow(std::move(row));
}

int PanelList::AddFolder(const QString& text)
{
    PanelRow row;
    row.text[0] = text;
    return AddFolder(std::move(row));
}

int PanelList::AddRow(PanelRow row)
{
    // A row added as a plain row is never expandable, whatever the caller set; a folder is
    // expandable only in a hierarchical list.
    row.expandable = false;
    row.expanded = false;
    return insertRow(std::move(row));
}

int PanelList::AddFolder(PanelRow row)
{
    row.expandable = m_hierarchical;
    row.expanded = false;
    return insertRow(std::move(row));
}

QString PanelList::Cell(int row, int column) const
{
    if (!isRow(row) || column < 0 || column > 2)
        return {};
    return m_rows.at(row).text[column];
}

void PanelList::setCell(int row, int column, const QString& text)
{
    if (!isRow(row) || column < 0 || column > 2)
        return;
    m_rows[row].text[column] = text;
    if (!m_rebuilding)
        emit rowChanged(row);
}

QVariant PanelList::CellTag(int row, int column) const
{
    if (!isRow(row) || column < 0 || column > 2)
        return {};
    return m_rows.at(row).tag[column];
}

void PanelList::setCellTag(int row, int column, const QVariant& tag)
{
    if (!isRow(row) || column < 0 || column > 2)
        return;
    m_rows[row].tag[column] = tag;
    if (!m_rebuilding)
        emit rowChanged(row);
}

void PanelList::setRowPicture(int row, const QIcon& picture)
{
    if (!isRow(row))
        return;
    m_rows[row].picture = picture;
    if (!m_rebuilding)
        emit rowChanged(row);
}

int PanelList::childrenEnd(int row) const
{
    const int depth = m_rows.at(row).depth;
    int end = row + 1;
    // The rows after a row that are deeper than it are its descendants. With row 2 at depth 0,
    // rows 3 and 4 at depth 1 and row 5 at depth 0, the answer is 5.
    while (end < RowCount() && m_rows.at(end).depth > depth)
        ++end;
    return end;
}

void PanelList::setExpanded(int row, bool expanded)
{
    if (!isRow(row) || !m_rows.at(row).expandable || m_rows.at(row).expanded == expanded)
        return;
    m_rows[row].expanded = expanded;
    if (!m_rebuilding)
        emit rowChanged(row);
    if (expanded) {
        // Expanding row 3 at depth 0 pushes the point {4, 1}; each row the handler adds advances
        // that point, so the children keep the order they were added in.
        m_insertions.append({ row + 1, m_rows.at(row).depth + 1 });
        // The handler may throw; the insertion point must not outlive it.
        struct Pop {
            QVector<Insertion>& v;
            ~Pop() { v.removeLast(); }
        } pop { m_insertions };
        if (ExpandRow)
            ExpandRow(row);
        return;
    }
    const int end = childrenEnd(row);
    if (end > row + 1) {
        if (!m_rebuilding)
            emit rowsAboutToBeRemoved(row + 1, end - 1);
        m_rows.remove(row + 1, end - row - 1);
        const int removed = end - row - 1;
        // Insertion points past the removed block move up by its size; the selection moves the
        // same way, and a selection inside the block is cleared.
        for (Insertion& ins : m_insertions)
            if (ins.at >= end)
                ins.at -= removed;
        const int oldSelection = m_listIndex;
        if (m_listIndex >= end)
            m_listIndex -= removed;
        else if (m_listIndex > row)
            m_listIndex = -1;
        // The first visible row is clamped to the rows that remain, and stays 0 when the list is
        // empty.
        if (m_scrollPosition >= RowCount())
            m_scrollPosition = qMax(0, RowCount() - 1);
        if (!m_rebuilding)
            emit rowsRemoved();
        // Only a cleared selection is signalled; a selection that merely shifted still names the
        // same row.
        if (oldSelection != m_listIndex && m_listIndex == -1) {
            emit selectionChanged(-1);
            if (Change)
                Change();
        }
    }
    // CollapseRow is raised even when the folder had no child rows.
    if (CollapseRow)
        CollapseRow(row);
}

void PanelList::setListIndex(int index)
{
    if (!isRow(index))
        index = -1;
    if (index == m_listIndex)
        return;
    m_listIndex = index;
    emit selectionChanged(index);
    if (Change)
        Change();
}

void PanelList::setScrollPosition(int position)
{
    position = qBound(0, position, qMax(0, RowCount() - 1));
    if (position == m_scrollPosition)
        return;
    m_scrollPosition = position;
    emit scrollPositionChanged(position);
}

int PanelList::RowFromY(int y) const
{
    if (DefaultRowHeight <= 0 || y < 0)
        return -1;
    // Truncating division plus the first visible row: with height 23 and scroll position 10, y =
    // 50 gives row 12. The result can lie past the last row, so callers check isRow.
    return y / DefaultRowHeight + m_scrollPosition;
}

int PanelList::column1Width() const
{
    const QStringList parts = ColumnWidths.split(QLatin1Char(','));
    // "*,0,0" gives 0 and "*,40,0" gives 40; a missing or non-numeric second field gives 0.
    return parts.size() > 1 ? parts.at(1).trimmed().toInt() : 0;
}
