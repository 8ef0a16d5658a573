#pragma once

#include "platform/KeyboardInput.h"
#include "platform/linux/MacKeyCodes.h"

#include <QKeyEvent>
#include <optional>

namespace kelbotest {

// Key codes from the Qt key on a US layout (as QTest sends keys without scan codes), unless a test
// sets keyCode; modifier flags from the Qt modifiers (left keys), unless a test sets modifierFlags.
class FakeKeyboardInput : public KeyboardInput
{
public:
    int macKeyCode(const QKeyEvent& event) const override
    {
        if (keyCode >= 0)
            return keyCode;
        return MacKeyCodes::fromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    }
    quint64 macModifierFlags(const QKeyEvent& event) const override
    {
        if (modifierFlags)
            return *modifierFlags;
        quint64 f = 0;
        const auto m = event.modifiers();
        if (m & Qt::ShiftModifier)
            f |= ShiftFlag | LeftShiftBit;
        if (m & Qt::ControlModifier)
            f |= ControlFlag | LeftControlBit;
        if (m & Qt::AltModifier)
            f |= OptionFlag | LeftOptionBit;
        if (m & Qt::MetaModifier)
            f |= CommandFlag | LeftCommandBit;
        return f;
    }
    bool isJISKeyboard() const override { return jis; }
    bool isCommandKeyDown() const override { return commandDown; }

    int keyCode = -1;
    std::optional<quint64> modifierFlags;
    bool jis = false;
    bool commandDown = false;
};

} // namespace kelbotest
