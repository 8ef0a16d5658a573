#pragma once

#include "platform/KeyboardInput.h"

namespace kelbotest {

class FakeKeyboardInput : public KeyboardInput
{
public:
    bool isCommandKeyDown() const override { return commandKeyDown; }

    bool commandKeyDown = false;
};

} // namespace kelbotest
