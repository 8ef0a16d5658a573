#include "app/App.h"
#include "app/ChangeLogProcess.h"
#include "platform/Platform.h"
#include "platform/linux/DrawingIconProcess.h"
#include "platform/linux/LinuxParentChannel.h"
#include "platform/linux/LinuxPlatform.h"

#include <QTimer>

#ifdef KELBO_STARTUP_BENCH
#include "startup/IdleMark.h"
#endif

int main(int argc, char** argv)
{
    // Draws one icon and ends: it limits itself before anything else, and needs no display.
    if (DrawingIconProcess::isHelperCommandLine(argc, argv))
        return DrawingIconProcess::run(argc, argv);
    if (ChangeLogProcess::isHelperCommandLine(argc, argv)) {
        ChangeLogProcess::prepareToolkit();
        App helper(argc, argv);
        LinuxPlatform::installWindowPorts();
        const std::unique_ptr<LinuxParentChannel> kelbo = LinuxParentChannel::standardStreams();
        const int rc = ChangeLogProcess::run(helper, *kelbo);
        Platform::reset();
        return rc;
    }
    // A second start ends here, before it reaches the display or anything of the running Kelbo's.
    switch (LinuxPlatform::claimSession()) {
    case LinuxPlatform::SessionClaim::Ours:
        break;
    case LinuxPlatform::SessionClaim::AskedTheRunningOne:
        return 0;
    case LinuxPlatform::SessionClaim::RunningOneSilent:
        return 1;
    }
    App app(argc, argv);
    LinuxPlatform::install();
    app._EarlyStartup();
    // The toolkit finishes launching once the event loop runs.
    QTimer::singleShot(0, &app, [&app] {
        app._FinishLaunching();
#ifdef KELBO_STARTUP_BENCH
        // The start-up bench's build: ends once everything the start-up queued has been handled.
        QTimer::singleShot(0, &app, [] {
            markIdle();
            QCoreApplication::exit(0);
        });
#endif
    });
    const int rc = app.exec();
    Platform::reset();
    return rc;
}
