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

#ifdef KELBO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <sys/resource.h>
#include <thread>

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

void prepareFonts()
{
#ifdef KELBO_HAVE_FONTCONFIG
    // The toolkit's own set-up later finds the configuration loaded (fontconfig loads it once, safely across
    // threads). Joined at exit, so a quick quit never leaves it half done.
    struct Loader {
        std::thread thread { [] { FcInit(); } };
        ~Loader()
        {
            if (thread.joinable())
                thread.join();
        }
    };
    static Loader loader;
#endif
}

} // namespace LinuxPlatform
