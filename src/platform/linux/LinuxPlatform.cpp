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
#include "platform/linux/StandinDesktop.h"

#include <sys/resource.h>

namespace LinuxPlatform {

void raiseDescriptorLimit()
{
    rlimit r {};
    if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

void install()
{
    raiseDescriptorLimit();
    Platform::install(std::make_unique<LinuxDesktop>());
    Platform::install(std::make_unique<LinuxAppearance>());
    Platform::install(std::make_unique<LinuxFinderInfo>());
    Platform::install(std::make_unique<LinuxAliasRecords>());
    Platform::install(std::make_unique<LinuxKeyboardInput>());
    // One stand-in desktop serves the three ports that reach other applications.
    auto desktop = std::make_shared<StandinDesktop>();
    Platform::install(std::make_unique<LinuxWorkspace>(desktop));
    Platform::install(std::make_unique<LinuxScriptHost>(desktop));
    Platform::install(std::make_unique<LinuxHotkeys>(desktop));
}

void installWindowPorts()
{
    Platform::install(std::make_unique<LinuxDesktop>());
    Platform::install(std::make_unique<LinuxAppearance>());
}

} // namespace LinuxPlatform
