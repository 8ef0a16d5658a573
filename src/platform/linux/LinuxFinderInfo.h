#pragma once

#include "platform/FinderInfo.h"

class LinuxFinderInfo : public FinderInfo
{
};
