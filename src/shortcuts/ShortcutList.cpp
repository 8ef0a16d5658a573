/*
 * Holds the rows of one shortcut list and the selected index, which is -1 when nothing is
 * selected. Every change to the rows is wrapped in aboutToReset and reset. Change fires whenever
 * the selection changes, including when a removal or a clear drops it.
 */
#include "shortcuts/ShortcutList.h"

#include "illustrator/myScriptFile.h"

void ShortcutList::AddRow(const QString& name)
{
    emit aboutToReset();
    Row row;
    row.name = name;
    m_rows.append(row);
    emit reset();
}

// Into an empty list the rows are moved rather than appended.
void ShortcutList::AddRows(QList<Row> rows)
{
    if (rows.isEmpty())
        return;
    emit aboutToReset();
    if (m_rows.isEmpty())
        m_rows = std::move(rows);
    else
        m_rows.append(rows);
    emit reset();
}

void ShortcutList::RemoveRow(int index)
{
    if (index < 0 || index >= RowCount())
        return;
    const bool wasSelected = index == m_selected;
    emit aboutToReset();
    m_rows.removeAt(index);
    if (index < m_selected)
        --m_selected;
    else if (wasSelected)
        m_selected = -1;
    emit reset();
    if (wasSelected)
        emit Change();
}

void ShortcutList::DeleteAllRows()
{
    const bool hadSelection = m_selected >= 0;
    emit aboutToReset();
    m_rows.clear();
    m_selected = -1;
    emit reset();
    if (hadSelection)
        emit Change();
}

// The selection follows its row. For example, with row 2 selected, moving row 0 to 3 shifts it to
// index 1.
void ShortcutList::MoveRow(int from, int to)
{
    if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to)
        return;
    const bool moveSelection = from == m_selected;
    emit aboutToReset();
    m_rows.move(from, to);
    if (moveSelection)
        m_selected = to;
    else if (from < m_selected && to >= m_selected)
        --m_selected;
    else if (from > m_selected && to <= m_selected && m_selected >= 0)
        ++m_selected;
    emit reset();
}

void ShortcutList::setListIndex(int index)
{
    // Any index outside -1 to the last row becomes -1.
    if (index < -1 || index >= RowCount())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    emit Change();
}
