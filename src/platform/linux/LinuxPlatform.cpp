#include "platform/linux/LinuxPlatform.h"

#include "platform/Platform.h"
#include "platform/linux/LinuxAliasRecords.h"
#include "platform/linux/LinuxAppearance.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "platform/linux/LinuxHotkeys.h"
#include "platform/linux/LinuxKeyboardInput.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"

namespace LinuxPlatform {

void install()
{
    Platform::install(std::make_unique<LinuxDesktop>());
    Platform::install(std::make_unique<LinuxAppearance>());
    Platform::install(std::make_unique<LinuxFinderInfo>());
    Platform::install(std::make_unique<LinuxAliasRecords>());
    Platform::install(std::make_unique<LinuxKeyboardInput>());
    Platform::install(std::make_unique<LinuxWorkspace>());
    Platform::install(std::make_unique<LinuxScriptHost>());
    Platform::install(std::make_unique<LinuxHotkeys>());
}

} // namespace LinuxPlatform
