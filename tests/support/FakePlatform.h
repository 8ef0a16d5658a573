#pragma once

#include "platform/Platform.h"

namespace kelbotest {

// Installs a fresh fake of every port. Reach a fake through its port, e.g.
// static_cast<FakeWorkspace&>(Platform::workspace()).
void installFakePlatform();

} // namespace kelbotest
