/*
 * Dock menu entries that hand a choice to the application by tag alone: the constructor connects
 * triggered to Event_Action, which switches on the tag held in the action's data.
 */
#include "app/MyCocoaMenuItemMBS.h"

#include "app/App.h"
#include "common/General.h"
#include "prefs/prefsWindow.h"
#include "shortcuts/ShortcutWindow.h"

#include <QPointer>

MyCocoaMenuItemMBS::MyCocoaMenuItemMBS(QObject* parent)
    : QAction(parent)
{
    // The tag is 0 until setTag changes it, so an entry never tagged shows or hides the script
    // panel.
    setData(0);
    setMenuRole(QAction::NoRole);
    connect(this, &QAction::triggered, this, &MyCocoaMenuItemMBS::Event_Action);
}

void MyCocoaMenuItemMBS::CreateMenuItem(const QString& title)
{
    setSeparator(false);
    setText(title);
}

void MyCocoaMenuItemMBS::CreateSeparator()
{
    setSeparator(true);
}

void MyCocoaMenuItemMBS::Event_Action()
{
    App& app = App::instance();
    switch (tag()) {
    case 0:
        app._WindowShowScriptPanel_Action();
        break;
    case 1:
        // Tags 1 and 2 bring the application forward before opening their window; the other tags
        // call the application directly.
        General::SetFrontMyself();
        prefsWindow::instance()->exec();
        break;
    case 2:
        General::SetFrontMyself();
        ShortcutWindow::instance()->exec();
        break;
    case 3:
        app._WindowResetScriptPanelPosition_Action();
        break;
    case 4:
        app._AppAbout_Action();
        break;
    case 5:
        app._HelpMenuHelp_Action();
        break;
    case 6:
        app._HelpChangeLog_Action();
        break;
    case 7:
        app.Restart();
        break;
    default:
        break;
    }
}
