#pragma once

#include "platform/ScriptHost.h"

class LinuxScriptHost : public ScriptHost
{
};
