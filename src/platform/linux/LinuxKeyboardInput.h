#pragma once

#include "platform/KeyboardInput.h"

#include <QObject>
#include <QSet>

// Mac key codes from the event's scan code (evdev + 8 on X11 and Wayland), or from its Qt key when it
// has none; modifiers by physical key: Command = Super, Option = Alt. It watches the modifier keys
// pressed in this application to tell the left key from the right one.
class LinuxKeyboardInput : public QObject, public KeyboardInput
{
    Q_OBJECT
public:
    LinuxKeyboardInput();

    int macKeyCode(const QKeyEvent& event) const override;
    quint64 macModifierFlags(const QKeyEvent& event) const override;
    bool isJISKeyboard() const override;
    bool isCommandKeyDown() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSet<int> m_heldModifiers; // Mac codes of the modifier keys held now
};
