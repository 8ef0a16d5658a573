#pragma once

#include "platform/KeyboardInput.h"

namespace kelbotest {

class FakeKeyboardInput : public KeyboardInput
{
public:
    bool isCommandKeyDown() const override { return commandDown; }

    bool commandDown = false;
};

} // namespace kelbotest
