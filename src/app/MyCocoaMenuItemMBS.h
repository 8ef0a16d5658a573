#pragma once

#include <QAction>

// One entry of the Dock menu; its tag alone selects what choosing it does.
class MyCocoaMenuItemMBS : public QAction
{
    Q_OBJECT
public:
    explicit MyCocoaMenuItemMBS(QObject* parent = nullptr);

    // A titled entry without key equivalent.
    void CreateMenuItem(const QString& title);
    void CreateSeparator();

    int tag() const { return data().toInt(); }
    void setTag(int tag) { setData(tag); }

    // Performs the entry's action.
    void Event_Action();
};
