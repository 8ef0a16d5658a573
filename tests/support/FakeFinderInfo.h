#pragma once

#include "platform/FinderInfo.h"

namespace kelbotest {

class FakeFinderInfo : public FinderInfo
{
};

} // namespace kelbotest
