#pragma once

#include "shortcuts/ModifierKeyClass.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

// Sees the key-down events of one window before the window dispatches them, in the Mac's terms (virtual
// key code, AppKit modifier flags), and lets a handler take them. Events of other windows (a file chooser
// opened over it, say) pass untouched.
class MyNSEventMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~MyNSEventMonitor() override;

    // Starts watching the key events typed in window. The mask names the event types of interest; only
    // key-down events are acted on.
    void addLocalMonitorForEventsMatchingMask(quint64 mask, QWidget* window);

    // Called for every key-down (automatic repeats included); answers true when it took the key, which then
    // goes no further: no widget, no menu shortcut, no default or cancel button sees it.
    std::function<bool(const QString& characters, int keyCode, bool isARepeat, quint64 modifierFlags,
                       const ModifierKeyClass& modifiers)>
        KeyDown;
    // Asked before the menu shortcuts get a key: true when KeyDown would take it.
    std::function<bool(int keyCode, bool isARepeat, quint64 modifierFlags)> WouldTakeKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inWindow(QObject* watched) const;

    QPointer<QWidget> m_window;
    bool m_installed = false;
};
