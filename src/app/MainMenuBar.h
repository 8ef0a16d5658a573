#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The application's one menu bar: File, Edit, Window and Help, items identified by name
// (QAction::objectName). Every normal window shows it; its shortcuts work in every window.
namespace MainMenuBar {

class MenuBar : public QObject
{
    Q_OBJECT
public:
    MenuBar();
    ~MenuBar() override;

    // The four top-level menus in order.
    QList<QMenu*> menus() const { return m_menus; }
    // The item of that name anywhere in the menus, top-level items included; none when there is none.
    QAction* item(const QString& name) const;

    // A new visible menu bar showing these menus, for one window.
    QMenuBar* createMenuBar(QWidget* parent) const;

    enum class HandlerOrder { AfterStandardAction, BeforeStandardAction };
    // Binds a handler to an item name; it runs when the item is chosen and the active window has no
    // handler of its own that takes the choice, after the item's standard action unless told otherwise
    // (an item whose work another process does).
    void addMenuHandler(const QString& name, std::function<bool()> handler,
                        HandlerOrder order = HandlerOrder::AfterStandardAction);

    // Brings texts and enabled states up to date, as before a menu opens. A window that handles an item
    // itself also says whether it can do it now, through a public bool validateMenuItem(QString name).
    void updateMenuStates();

    // Chooses the item of that name as the user would: the active window's own handler (a public slot or
    // invokable of the item's name answering bool), then the item's standard action, then the handler
    // bound by name, then the toolkit's own answer. True when one of them took it.
    bool choose(const QString& name);

signals:
    // The application's menu-state update runs here.
    void enableMenuItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Untitled0();
    void Untitled1();
    void Untitled2();
    void Untitled3();

    QMenu* addMenu(const QString& name, const QString& text);
    QAction* addItem(const QString& menuName, QAction* item, const QString& name, bool autoEnabled,
                     const QString& text, const QString& shortcut);
    void updateEditItems();
    void validateWindowItems();

    QList<QMenu*> m_menus;
    QHash<QString, std::function<bool()>> m_handlers;
    QHash<QString, std::function<bool()>> m_firstHandlers;
    QList<QKeySequence> m_shortcuts;
};

// The one menu bar, built on first use.
MenuBar* MainMenuBar();

// Gives the window a visible menu bar of the shared menus: in the window's layout when it has one, else
// along its top edge (a window without layout places its controls below the bar's height). Returns it.
QMenuBar* install(QWidget* window);

// The items the application object changes.
QAction* AppAbout();
QAction* HelpMenuHelp();
QAction* WindowShowScriptPanel();
QAction* WindowResetScriptPanelPosition();

} // namespace MainMenuBar
