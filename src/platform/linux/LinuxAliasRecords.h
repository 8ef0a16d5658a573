#pragma once

#include "platform/AliasRecords.h"

class LinuxAliasRecords : public AliasRecords
{
};
