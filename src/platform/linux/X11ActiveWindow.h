#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>

// What an EWMH window manager says is active: the root window's _NET_ACTIVE_WINDOW and the process that
// owns it (_NET_WM_PID), watched through property changes on the root window. Every answer is read from
// the X server at the call.
class X11ActiveWindow : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // None unless Qt runs on xcb.
    static std::unique_ptr<X11ActiveWindow> create();
    ~X11ActiveWindow() override;

    // A window manager runs that keeps _NET_ACTIVE_WINDOW: its check window is alive and it says so.
    bool hasWindowManager() const;
    // The active window, 0 for none.
    quint32 activeWindow() const;
    // The process that owns the window, 0 when unknown.
    qint64 pidOf(quint32 window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // The active window or the window manager may have changed; from the event loop, once per burst.
    void changed();

private:
    X11ActiveWindow() = default;
    quint32 windowProperty(quint32 window, quint32 atom) const;

    quint32 m_root = 0;
    quint32 m_activeAtom = 0;
    quint32 m_checkAtom = 0;
    quint32 m_supportedAtom = 0;
    quint32 m_pidAtom = 0;
    bool m_scheduled = false;
};
