/*
 * Copies the Mac's responder chain for the standard menu items. targetForAction builds the chain
 * and asks respondsToAction, which judges only by the selector and the object's type.
 * validateAction decides whether the item is enabled, and sendAction does the work. CocoaMenuItem
 * joins these to the menu bar: handleEnableMenu on every refresh and handleAction on a choice. The
 * first item made also makes a single FocusKeeper, which hands the focus back after a menu-bar
 * menu closes without a choice.
 */
#include "app/CocoaMenu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace CocoaMenu {

namespace {

// The selectors the items name. sendAction drops the trailing colon to get the slot name of the
// text controls and views.
const QLatin1String kClose("performClose:");
const QLatin1String kMiniaturize("performMiniaturize:");
const QLatin1String kZoom("performZoom:");
const QLatin1String kUndo("undo:");
const QLatin1String kRedo("redo:");
const QLatin1String kSelectAll("selectAll:");
const QLatin1String kArrangeInFront("arrangeInFront:");

// A line edit counts as editable whenever it is writable. Text and plain-text edits also need
// their undo/redo switch on.
bool isEditableText(QObject* o)
{
    if (auto* line = qobject_cast<QLineEdit*>(o))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(o))
        return !text->isReadOnly() && text->isUndoRedoEnabled();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
        return !plain->isReadOnly() && plain->isUndoRedoEnabled();
    return false;
}

// Reached only after isEditableText has passed, through validateAction.
bool canUndo(QObject* o)
{
    if (auto* line = qobject_cast<QLineEdit*>(o))
        return line->isUndoAvailable();
    if (auto* text = qobject_cast<QTextEdit*>(o))
        return text->document()->isUndoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
        return plain->document()->isUndoAvailable();
    return false;
}

// Text controls always answer. Item views answer only in selection modes that can hold more than
// one item, so single-selection and no-selection views fall through to the window.
bool selectsAll(QObject* o)
{
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o))
        return true;
    if (auto* view = qobject_cast<QAbstractItemView*>(o))
        return view->selectionMode() == QAbstractItemView::ExtendedSelection
            || view->selectionMode() == QAbstractItemView::MultiSelection
            || view->selectionMode() == QAbstractItemView::ContiguousSelection;
    return false;
}

// Only top-level widgets take the window actions; a focused child passes them on to the active
// window in the chain.
QWidget* asWindow(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    return w && w->isWindow() ? w : nullptr;
}

// Without CustomizeWindowHint a window has its default buttons, so every hint counts. The
// change-log window sets Customize with Close and Minimize but not Maximize, so Close and Minimize
// pass and Zoom does not.
bool customized(const QWidget* w, Qt::WindowType hint)
{
    const Qt::WindowFlags flags = w->windowFlags();
    return !(flags & Qt::CustomizeWindowHint) || (flags & hint);
}

// A fixed-size window has equal minimum and maximum, so Zoom stays off for it.
bool isResizable(const QWidget* w)
{
    return w->minimumSize() != w->maximumSize();
}

bool isMenuWidget(const QWidget* w)
{
    return qobject_cast<const QMenuBar*>(w) || qobject_cast<const QMenu*>(w);
}

// A menu of a menu bar closed without a choice (Escape, a click on its title) leaves the focus where it
// was before, as the Mac's menus do. Qt keeps it on the menu bar instead, or, where the menu took the
// window's activation, nowhere: the standard items then found no text to act on until the user clicked.
class FocusKeeper : public QObject
{
public:
    FocusKeeper()
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            // Checks the widget's window too, so a focus inside a menu's popup is never
            // remembered.
            if (now && !isMenuWidget(now) && !isMenuWidget(now->window()))
                m_lastFocus = now;
        });
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only menus hanging from a menu bar count; context menus are ignored. The event is never
        // consumed.
        if (event->type() == QEvent::Hide && isMenuBarMenu(watched)) {
            // After Qt's own handling of the closing key, which puts the menu bar in keyboard mode.
            QTimer::singleShot(0, this, [this] { giveFocusBack(); });
        }
        return false;
    }

private:
    static bool isMenuBarMenu(QObject* o)
    {
        auto* menu = qobject_cast<QMenu*>(o);
        if (!menu)
            return false;
        // A menu added to a QMenuBar has that bar among its menu action's associated objects.
        const QList<QObject*> owners = menu->menuAction()->associatedObjects();
        return std::any_of(owners.cbegin(), owners.cend(),
                           [](QObject* owner) { return qobject_cast<QMenuBar*>(owner) != nullptr; });
    }

    void giveFocusBack()
    {
        QWidget* target = m_lastFocus;
        // Does nothing while another popup is still open, or when the remembered widget is gone or
        // hidden.
        if (!target || !target->isVisible() || QApplication::activePopupWidget())
            return;
        // Someone else took the focus meanwhile (a dialog opened by the chosen item, a click elsewhere).
        QWidget* focus = QApplication::focusWidget();
        if (focus && !qobject_cast<QMenuBar*>(focus))
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != target->window())
            return;
        // Activates the window first, so that the focus lands in a window that is really active.
        if (QApplication::activeWindow() != target->window())
            target->window()->activateWindow();
        target->setFocus(Qt::PopupFocusReason);
    }

    // Turns null when the widget is deleted, which giveFocusBack checks before it uses it.
    QPointer<QWidget> m_lastFocus;
};

} // namespace

// Unknown selectors answer nothing, and a null target answers nothing.
bool respondsToAction(QObject* target, const QString& selector)
{
    if (!target)
        return false;
    if (selector == kUndo || selector == kRedo)
        return isEditableText(target);
    if (selector == kSelectAll)
        return selectsAll(target);
    if (selector == kClose || selector == kMiniaturize || selector == kZoom)
        return asWindow(target) != nullptr;
    if (selector == kArrangeInFront)
        return target == QCoreApplication::instance();
    return false;
}

QObject* targetForAction(const QString& selector)
{
    QList<QObject*> chain;
    // Climbing stops at the first window, so a dialog's focus never reaches the dialog's parent.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain << w;
    // With no active window a null goes in, and respondsToAction turns it down. The active window
    // may repeat the focus's window, which is harmless because the first match wins.
    chain << QApplication::activeWindow() << QCoreApplication::instance();
    for (QObject* o : std::as_const(chain))
        if (respondsToAction(o, selector))
            return o;
    return nullptr;
}

bool validateAction(QObject* target, const QString& selector)
{
    if (!respondsToAction(target, selector))
        return false;
    // respondsToAction has run first, so canUndo and canRedo only ever see writable text.
    if (selector == kUndo)
        return canUndo(target);
    if (selector == kRedo)
        return canRedo(target);
    if (selector == kSelectAll)
        return true;
    if (QWidget* w = asWindow(target)) {
        if (selector == kClose)
            return customized(w, Qt::WindowCloseButtonHint);
        if (selector == kMiniaturize)
            return w->windowType() == Qt::Window && !w->isModal()
                && customized(w, Qt::WindowMinimizeButtonHint);
        if (selector == kZoom)
            return isResizable(w) && customized(w, Qt::WindowMaximizeButtonHint);
    }
    if (selector == kArrangeInFront) {
        // Enabled while any visible top-level widget that is not a popup exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::Popup)
                return true;
    }
    return false;
}

bool canRedo(QObject* target)
{
    if (!isEditableText(target))
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(target))
        return line->isRedoAvailable();
    if (auto* text = qobject_cast<QTextEdit*>(target))
        return text->document()->isRedoAvailable();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        return plain->document()->isRedoAvailable();
    return false;
}

bool sendAction(const QString& selector, QObject* target)
{
    if (!target)
        target = targetForAction(selector);
    if (!respondsToAction(target, selector))
        return false;
    if (selector == kUndo || selector == kRedo || selector == kSelectAll) {
        // "selectAll:" becomes the slot "selectAll", called by name on the target.
        const QByteArray slot = selector.chopped(1).toLatin1();
        QMetaObject::invokeMethod(target, slot.constData());
    } else if (selector == kClose) {
        // asWindow cannot be null here, because respondsToAction has already accepted the target
        // as a window.
        asWindow(target)->close();
    } else if (selector == kMiniaturize) {
        asWindow(target)->showMinimized();
    } else if (selector == kZoom) {
        QWidget* w = asWindow(target);
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    } else if (selector == kArrangeInFront) {
        // The others are raised first and the active one last, so it stays on top.
        QWidget* active = QApplication::activeWindow();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::Popup && w != active)
                w->raise();
        if (active)
            active->raise();
    }
    return true;
}

CocoaMenuItem::CocoaMenuItem(QObject* parent)
    : QAction(parent)
{
    // One keeper for the process, made by the first item built once an application object exists.
    static FocusKeeper* keeper = nullptr;
    if (!keeper && qApp)
        keeper = new FocusKeeper;
}

bool CocoaMenuItem::handleAction()
{
    setData(CocoaTag());
    // When Action() returns true nothing is sent and false comes back, so MenuBar::choose goes on
    // to its later handlers.
    if (Action())
        return false;
    return sendAction(ActionSelector(), Target());
}

void CocoaMenuItem::handleEnableMenu()
{
    setData(CocoaTag());
    QObject* target = Target();
    if (!target)
        target = targetForAction(ActionSelector());
    // No target found means disabled.
    setEnabled(target && validateAction(target, ActionSelector()));
    // Runs after setEnabled, so an override such as Redo's has the last word.
    EnableMenu(target);
}

} // namespace CocoaMenu
