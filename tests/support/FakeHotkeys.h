#pragma once

#include "platform/Hotkeys.h"

#include <QList>

namespace kelbotest {

// Records registrations; press() plays a key press.
class FakeHotkeys : public Hotkeys
{
    Q_OBJECT
public:
    struct Registration {
        int handle;
        int keyCode;
        int modifiers;
        qint64 id;
    };

    int registerHotkey(int keyCode, int modifiers, qint64 id) override
    {
        registrations << Registration { ++m_next, keyCode, modifiers, id };
        return m_next;
    }
    void unregisterHotkey(int handle) override
    {
        for (qsizetype i = 0; i < registrations.size(); ++i)
            if (registrations.at(i).handle == handle) {
                registrations.removeAt(i);
                ++unregistered;
                return;
            }
    }

    // Presses the registration with that id; false (and nothing happens) when none is registered.
    bool press(qint64 id)
    {
        for (const Registration& r : std::as_const(registrations))
            if (r.id == id) {
                emit pressed(id);
                return true;
            }
        return false;
    }
    // Presses a key combination as the system would: the first registration of it fires.
    bool pressKey(int keyCode, int modifiers)
    {
        for (const Registration& r : std::as_const(registrations))
            if (r.keyCode == keyCode && r.modifiers == modifiers) {
                emit pressed(r.id);
                return true;
            }
        return false;
    }

    QList<Registration> registrations; // live registrations, in order
    int unregistered = 0;

private:
    int m_next = 0;
};

} // namespace kelbotest
