#pragma once

#include "panel/PanelRow.h"

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>

// The state of the panel's list box, without any widget: flat visible rows (the children of an expanded
// folder are rows of their own, right below it), hierarchical or flat, the selected row, the scroll
// position (first visible row), font, row height, height and column widths. The view shows it and
// forwards the user's actions to it.
class PanelList : public QObject
{
    Q_OBJECT
public:
    // Raised synchronously when a row is set expanded or collapsed, also from inside an expand handler.
    // Rows added while an expand handler runs become children of the row being expanded.
    std::function<void(int row)> ExpandRow;
    std::function<void(int row)> CollapseRow;
    // Raised whenever the selected row changes, by the user or by code.
    std::function<void()> Change;

    int RowCount() const { return int(m_rows.size()); }
    const PanelRow& row(int index) const { return m_rows.at(index); }
    bool isRow(int index) const { return index >= 0 && index < RowCount(); }

    // While one lives the list is being built anew: the view hears one reset at its end instead of a change
    // per row (the selection and the scroll position still tell theirs).
    class Rebuild
    {
    public:
        explicit Rebuild(PanelList& list);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

    private:
        PanelList& m_list;
    };

    void DeleteAllRows();
    // Appends a row (or adds it under the row being expanded) with column 0's text; answers its index.
    int AddRow(const QString& text);
    // The same for a folder: an expandable row in a hierarchical list, a plain row otherwise.
    int AddFolder(const QString& text);
    // The same with every cell, tag and picture already filled: one change for the view instead of one per
    // cell. The row's depth and expandability are the list's to set.
    int AddRow(PanelRow row);
    int AddFolder(PanelRow row);
    // Index of the row added last.
    int LastIndex() const { return m_lastIndex; }

    QString Cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    QVariant CellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);
    void setRowPicture(int row, const QIcon& picture);

    bool Hierarchical() const { return m_hierarchical; }
    void setHierarchical(bool on) { m_hierarchical = on; }

    bool Expanded(int row) const { return isRow(row) && m_rows.at(row).expanded; }
    // Opens (raising ExpandRow) or closes (removing the children, then raising CollapseRow) a folder row.
    void setExpanded(int row, bool expanded);

    // -1 when no row is selected; an index that is not a row selects nothing.
    int ListIndex() const { return m_listIndex; }
    void setListIndex(int index);

    // Index of the first visible row, limited to the rows there are.
    int ScrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(int position);

    // Row under a point y (list coordinates, points): trunc(y / row height) + scroll position.
    int RowFromY(int y) const;

    // Font of the list: a font name ("System", "SmallSystem") and a text size (0 = the font's default).
    QString TextFont = QStringLiteral("System");
    int TextSize = 0;
    int DefaultRowHeight = 23;
    // Height of the list's area in points (the view keeps it up to date).
    int Height = 200;
    // Column widths: "*" takes what the others leave; numbers are points.
    QString ColumnWidths = QStringLiteral("*,0,0");
    // Column 1's width in points as the widths text gives it.
    int column1Width() const;

signals:
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted();
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved();
    void aboutToReset();
    void reset();
    void rowChanged(int row);
    void selectionChanged(int row);
    void scrollPositionChanged(int position);
    void layoutChanged();

private:
    int insertRow(PanelRow row);
    int childrenEnd(int row) const;

    QVector<PanelRow> m_rows;
    // Where the rows of the expansions in progress go (innermost last).
    struct Insertion {
        int at;
        int depth;
    };
    QVector<Insertion> m_insertions;
    bool m_hierarchical = false;
    int m_listIndex = -1;
    int m_scrollPosition = 0;
    int m_lastIndex = -1;
    int m_rebuilding = 0;
};
