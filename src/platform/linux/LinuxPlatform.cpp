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
#include "platform/linux/SessionInstance.h"
#include "platform/linux/StandinDesktop.h"
#include "platform/linux/StandinProtocol.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>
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

namespace {

// The session claimed at start-up, until the application object takes it over.
SessionInstance* g_session = nullptr;

} // namespace

SessionClaim claimSession()
{
    auto session = std::make_unique<SessionInstance>(StandinProtocol::socketName());
    // The launcher's startup id goes to the running Kelbo: the window manager lets a window come forward
    // on the time of the user's own start, not on an older one.
    QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (startupId.isEmpty())
        startupId = qgetenv("XDG_ACTIVATION_TOKEN");
    switch (session->claim(startupId)) {
    case SessionInstance::Claim::Ours:
        g_session = session.release();
        return SessionClaim::Ours;
    case SessionInstance::Claim::AskedTheRunningOne:
        std::fprintf(stderr, "Kelbo is already running (process %lld); asked it to come to the front.\n",
                     static_cast<long long>(session->runningPid()));
        return SessionClaim::AskedTheRunningOne;
    case SessionInstance::Claim::RunningOneSilent:
        break;
    }
    std::fprintf(stderr,
                 "Kelbo is already running in this session but did not answer; not starting another.\n");
    return SessionClaim::RunningOneSilent;
}

void install()
{
    raiseDescriptorLimit();
    if (g_session && !g_session->parent()) {
        // Lives as long as the application object: its socket goes with the event loop's end.
        g_session->setParent(QCoreApplication::instance());
        g_session->listen();
        // What the Mac does for an application opened again: it is activated.
        QObject::connect(g_session, &SessionInstance::reopenRequested, g_session,
                         [](const QByteArray& startupId) {
                             if (auto* own = dynamic_cast<LinuxDesktop*>(&Platform::desktop()))
                                 own->comeForward(startupId);
                             else
                                 Platform::desktop().activateThisApplication();
                         });
    }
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
