// Kelbo's start-up exactly as main runs it, ending at the first idle moment of the event loop.
#include "IdleMark.h"
#include "app/App.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxPlatform.h"

#include <QTimer>

int main(int argc, char** argv)
{
    App app(argc, argv);
    LinuxPlatform::install();
    app._EarlyStartup();
    QTimer::singleShot(0, &app, [&app] {
        app._LateStartup();
        app.Event_Open();
        // Runs once everything the start-up queued has been handled.
        QTimer::singleShot(0, &app, [] {
            markIdle();
            QCoreApplication::exit(0);
        });
    });
    const int rc = app.exec();
    Platform::reset();
    return rc;
}
