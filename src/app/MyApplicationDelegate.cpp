#include "app/MyApplicationDelegate.h"

#include "app/App.h"
#include "app/AppTexts.h"
#include "app/MyCocoaMenuItemMBS.h"
#include "common/Localized.h"
#include "common/LocalizedMenu.h"
#include "platform/Desktop.h"
#include "platform/Platform.h"
#include "prefs/Preferences.h"

#include <QMenu>

MyApplicationDelegate::MyApplicationDelegate(QObject* parent)
    : QObject(parent)
{
    // The desktop may outlive the delegate (and the other way round at shutdown): hold it weakly.
    Platform::desktop().setDockMenuProvider([self = QPointer<MyApplicationDelegate>(this)]() -> QMenu* {
        return self ? self->Event_applicationDockMenu() : nullptr;
    });
}

MyApplicationDelegate::~MyApplicationDelegate()
{
    delete m;
}

QMenu* MyApplicationDelegate::Event_applicationDockMenu()
{
    // The entries of the previous menu may be running their action right now (a modal window): they go
    // once control is back in the event loop.
    if (m)
        m->deleteLater();
    items.clear();
    m = new QMenu;

    const QString local = LocalizedMenu::kLocal();
    const bool hidden = Preferences::pIsHidePanel;
    const auto add = [this](const QString& title, bool enabled, int tag) {
        auto* item = new MyCocoaMenuItemMBS(m);
        if (title.isNull()) {
            item->CreateSeparator();
        } else {
            item->CreateMenuItem(title);
            item->setEnabled(enabled);
            item->setTag(tag);
        }
        items << item;
        m->addAction(item);
    };
    add(hidden ? Localized::kShowScriptPanel() : Localized::kHideScriptPanel(), true, 0);
    add(Localized::kResetScriptPanelPosition(), !hidden, 3);
    add({}, true, 0);
    add(Localized::kMenuPreferences(), true, 1);
    add(Localized::kMenuShortcut(), true, 2);
    add({}, true, 0);
    add(AppTexts::aboutText(local, AppTexts::applicationFileName()), true, 4);
    add(AppTexts::websiteText(local), true, 5);
    add(Localized::Change_Log(), true, 6);
    add({}, true, 0);
    add(AppTexts::restartText(local), true, 7);
    // The Dock ends every application's menu with its own Quit; the tray that stands in for it does too.
    m->addSeparator();
    QAction* quit = m->addAction(LocalizedMenu::kQuit());
    quit->setObjectName(QStringLiteral("DockQuit"));
    // Once the menu has closed: the quit closes every window.
    connect(quit, &QAction::triggered, &App::instance(), &App::Quit, Qt::QueuedConnection);
    return m;
}
