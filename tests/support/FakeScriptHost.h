#pragma once

#include "platform/ScriptHost.h"

namespace kelbotest {

class FakeScriptHost : public ScriptHost
{
};

} // namespace kelbotest
