#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class MyCocoaMenuItemMBS;
class QMenu;

// Answers the system's requests for this application's Dock menu with a menu built at that moment.
class MyApplicationDelegate : public QObject
{
    Q_OBJECT
public:
    // Registers itself with the desktop as the Dock menu's provider.
    explicit MyApplicationDelegate(QObject* parent = nullptr);
    ~MyApplicationDelegate() override;

    // Builds the eleven entries from the current settings and language, then the Quit that the Dock adds
    // below them; the menu stays in m.
    QMenu* Event_applicationDockMenu();

    // The menu built at the last request; none before the first.
    QPointer<QMenu> m;
    // Its eleven entries in menu order, separators included.
    QList<MyCocoaMenuItemMBS*> items;
};
