#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class myScriptFile;

// The state of one shortcut list, without any widget: rows of three columns (name, shortcut, check box)
// with their cell tags and conflict marks, the row picture and the selected row. myListBox shows it.
class ShortcutList : public QObject
{
    Q_OBJECT
public:
    static constexpr int kColumnCount = 3;

    struct Row {
        QIcon picture; // a script row shows its entry's icon
        QString name; // column 0 text
        QString shortcutText; // column 1 text
        QString hotkey; // column 1 tag: the hotkey string
        bool checkbox = false; // column 2
        bool active = false; // column 2 tag of a built-in row
        std::shared_ptr<myScriptFile> entry; // column 2 tag of a script row
        bool nameMark = false; // conflict marks (underline) of columns 0 and 1
        bool shortcutMark = false;
    };

    using QObject::QObject;

    int RowCount() const { return int(m_rows.size()); }
    // Index of the last row; -1 for an empty list.
    int LastIndex() const { return RowCount() - 1; }
    const Row& row(int index) const { return m_rows.at(index); }

    // Appends a row with that name.
    void AddRow(const QString& name = QString());
    // Appends rows at once: the view takes them in one go, however many there are.
    void AddRows(QList<Row> rows);
    void RemoveRow(int index);
    void DeleteAllRows();
    // Moves a row so that it ends at index to (dragging in the list).
    void MoveRow(int from, int to);

    // Changes one row; the view redraws it.
    template<class Change>
    void edit(int index, Change&& change)
    {
        change(m_rows[index]);
        emit rowChanged(index);
    }

    // The selected row; -1 for none. Setting it raises Change when it differs.
    int ListIndex() const { return m_selected; }
    void setListIndex(int index);

    // True while the list's view has the keyboard focus.
    bool HasForcus = false;

    // Asks the view to repaint every row.
    void Invalidate() { emit repaintRequested(); }

signals:
    void Change();
    void aboutToReset();
    void reset();
    void rowChanged(int index);
    void repaintRequested();

private:
    QList<Row> m_rows;
    int m_selected = -1;
};
