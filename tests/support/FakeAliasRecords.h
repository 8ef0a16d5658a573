#pragma once

#include "platform/AliasRecords.h"

namespace kelbotest {

class FakeAliasRecords : public AliasRecords
{
};

} // namespace kelbotest
