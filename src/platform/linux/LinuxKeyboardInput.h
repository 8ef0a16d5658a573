#pragma once

#include "platform/KeyboardInput.h"

class LinuxKeyboardInput : public KeyboardInput
{
};
