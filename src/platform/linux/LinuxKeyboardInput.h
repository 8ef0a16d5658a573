#pragma once

#include "platform/KeyboardInput.h"

class LinuxKeyboardInput : public KeyboardInput
{
public:
    bool isCommandKeyDown() const override
    {
        // TODO(pending): the platform issue reads the Super key's state from the X server.
        return false;
    }
};
