#pragma once

#include "platform/KeyboardInput.h"

namespace kelbotest {

class FakeKeyboardInput : public KeyboardInput
{
};

} // namespace kelbotest
