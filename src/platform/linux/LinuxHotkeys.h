#pragma once

#include "platform/Hotkeys.h"

class LinuxHotkeys : public Hotkeys
{
};
