#pragma once

#include "platform/Hotkeys.h"

namespace kelbotest {

class FakeHotkeys : public Hotkeys
{
};

} // namespace kelbotest
