#pragma once

#include <QAction>
#include <QString>

// The standard menu items whose work the toolkit's own objects do: each names one standard action and
// sends it to whichever object of the responder chain answers it (the focused text control, the active
// window, the application), and enables itself when that object can do the action now.
namespace CocoaMenu {

// The responder chain: the focused widget and its ancestors up to its window, then the active window,
// then the application. The first that answers the action; none when nothing does.
QObject* targetForAction(const QString& selector);
// Whether the object answers the action at all.
bool respondsToAction(QObject* target, const QString& selector);
// The object's verdict on doing the action now.
bool validateAction(QObject* target, const QString& selector);
// Does the action on the target, or on the first responder when target is none; true when one received it.
bool sendAction(const QString& selector, QObject* target);
// Whether the object's undo history holds a step to redo; false without one.
bool canRedo(QObject* target);

// Base of the seven standard items; never placed in a menu by itself.
class CocoaMenuItem : public QAction
{
    Q_OBJECT
public:
    explicit CocoaMenuItem(QObject* parent = nullptr);

    // The item was chosen: true when an object received the action.
    bool handleAction();
    // Brings Enabled up to date from the target's verdict.
    void handleEnableMenu();

    // The action's name, such as "undo:".
    QString ActionSelector() const { return ActionSelectorName(); }

protected:
    // True takes the choice over before anything is sent.
    virtual bool Action() { return false; }
    virtual QString ActionSelectorName() const { return {}; }
    virtual int CocoaTag() const { return 0; }
    // Runs last in each enabling, with the target found (none when nothing answers).
    virtual void EnableMenu(QObject* target) { Q_UNUSED(target); }
    // The object to receive the action; none means the responder chain.
    virtual QObject* Target() const { return nullptr; }
};

class CocoaMenuItemClose : public CocoaMenuItem
{
    Q_OBJECT
public:
    using CocoaMenuItem::CocoaMenuItem;

protected:
    QString ActionSelectorName() const override { return QStringLiteral("performClose:"); }
};

class CocoaMenuItemUndo : public CocoaMenuItem
{
    Q_OBJECT
public:
    using CocoaMenuItem::CocoaMenuItem;

protected:
    QString ActionSelectorName() const override { return QStringLiteral("undo:"); }
};

class CocoaMenuItemRedo : public CocoaMenuItem
{
    Q_OBJECT
public:
    using CocoaMenuItem::CocoaMenuItem;

protected:
    QString ActionSelectorName() const override { return QStringLiteral("redo:"); }
    // Enabled exactly when the target has something to redo, whatever its validation said.
    void EnableMenu(QObject* target) override { setEnabled(canRedo(target)); }
};

class CocoaMenuItemSelectAll : public CocoaMenuItem
{
    Q_OBJECT
public:
    using CocoaMenuItem::CocoaMenuItem;

protected:
    QString ActionSelectorName() const override { return QStringLiteral("selectAll:"); }
};

class MenuItemMinimize : public CocoaMenuItem
{
    Q_OBJECT
public:
    using CocoaMenuItem::CocoaMenuItem;

protected:
    QString ActionSelectorName() const override { return QStringLiteral("performMiniaturize:"); }
};

class MenuItemZoom : public CocoaMenuItem
{
    Q_OBJECT
public:
    using CocoaMenuItem::CocoaMenuItem;

protected:
    QString ActionSelectorName() const override { return QStringLiteral("performZoom:"); }
};

class MenuItemBringAllToFront : public CocoaMenuItem
{
    Q_OBJECT
public:
    using CocoaMenuItem::CocoaMenuItem;

protected:
    QString ActionSelectorName() const override { return QStringLiteral("arrangeInFront:"); }
};

} // namespace CocoaMenu
