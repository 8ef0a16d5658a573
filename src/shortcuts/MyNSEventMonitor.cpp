/*
 * Watches one window's key events through an application-wide event filter. Shortcut-override
 * events ask WouldTakeKey, and key presses on the native window go to KeyDown, both given Mac key
 * codes and modifier flags. Either handler may be unset, and the event then passes.
 */
#include "shortcuts/MyNSEventMonitor.h"

#include "platform/KeyboardInput.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

MyNSEventMonitor::~MyNSEventMonitor()
{
    // The filter sits on the application object, so it is removed only if it was installed and the
    // application still exists.
    if (m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void MyNSEventMonitor::addLocalMonitorForEventsMatchingMask(quint64 mask, QWidget* window)
{
    // The mask is ignored; calling again only retargets the window, because the filter is
    // installed once.
    Q_UNUSED(mask);
    m_window = window;
    if (!m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_installed = true;
    }
}

bool MyNSEventMonitor::inWindow(QObject* watched) const
{
    if (!m_window)
        return false;
    if (watched->isWidgetType())
        return static_cast<QWidget*>(watched)->window() == m_window;
    // A widget matches by its top-level window; any other object matches only when it is that
    // window's QWindow.
    return watched == m_window->windowHandle();
}

bool MyNSEventMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches the window's native window once, before it goes to the focused widget; the
    // menu shortcuts ask the focused widget first with a shortcut-override event.
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        if (!WouldTakeKey || !inWindow(watched))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const KeyboardInput& keyboard = Platform::keyboardInput();
        // Accepting the override makes Qt deliver the key as a key press instead of firing a menu
        // shortcut.
        if (WouldTakeKey(keyboard.macKeyCode(*key), key->isAutoRepeat(), keyboard.macModifierFlags(*key))) {
            event->accept();
            return true;
        }
        return false;
    }
    if (type != QEvent::KeyPress || watched->isWidgetType() || !inWindow(watched) || !KeyDown)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const KeyboardInput& keyboard = Platform::keyboardInput();
    const quint64 flags = keyboard.macModifierFlags(*key);
    return KeyDown(key->text(), keyboard.macKeyCode(*key), key->isAutoRepeat(), flags,
                   ModifierKeyClass(flags));
}
