#pragma once

#include "platform/Hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <memory>

class StandinDesktop;

// On X11: passive key grabs on the root window, by physical key (Mac code <-> evdev code + 8) with
// Command = Super (Mod4), Option = Alt (Mod1), Control, Shift, ignoring Num Lock and Caps Lock.
// Anywhere: presses that the stand-in desktop delivers ("hotkey" messages).
class LinuxHotkeys : public Hotkeys, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit LinuxHotkeys(std::shared_ptr<StandinDesktop> desktop);
    ~LinuxHotkeys() override;

    int registerHotkey(int keyCode, int modifiers, qint64 id) override;
    void unregisterHotkey(int handle) override;

    // True when key grabs go to the X server.
    bool usesX11() const { return m_x11; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Registration {
        int handle;
        int keyCode;
        int modifiers;
        qint64 id;
    };
    void deliver(int keyCode, int modifiers);
    void grab(int keyCode, int modifiers, bool on);

    std::shared_ptr<StandinDesktop> m_desktop;
    QList<Registration> m_registrations; // in order of registration
    QHash<quint64, int> m_grabCount; // X grabs shared by equal combinations
    QHash<int, quint32> m_lastRelease; // X key code -> time of its last release
    int m_nextHandle = 0;
    bool m_x11 = false;
};
