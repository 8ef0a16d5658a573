#pragma once

#include <QObject>

// System-wide keys: a macOS virtual key code plus a Carbon modifier mask, pressed -> id.
// Callers rely on: a registration lasts until it is removed (registering never fails loudly: a key
// the system refuses simply never fires); presses arrive on the main thread from the event loop,
// one per key press (automatic repeats of a held key are not presses).
class Hotkeys : public QObject
{
    Q_OBJECT
public:
    // Carbon modifier masks.
    static constexpr int cmdKey = 256;
    static constexpr int shiftKey = 512;
    static constexpr int optionKey = 2048;
    static constexpr int controlKey = 4096;

    ~Hotkeys() override = default;

    // Registers keyCode (macOS virtual key code) with the modifiers (bitwise OR of the masks above)
    // under the id that a press reports. Answers a handle for unregister(), never 0.
    virtual int registerHotkey(int keyCode, int modifiers, qint64 id) = 0;
    // Ends the registration with that handle; unknown handles are ignored.
    virtual void unregisterHotkey(int handle) = 0;

signals:
    void pressed(qint64 id);
};
