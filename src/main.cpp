#include "app/App.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxPlatform.h"

#include <QTimer>

int main(int argc, char** argv)
{
    LinuxPlatform::prepareFonts();
    App app(argc, argv);
    LinuxPlatform::install();
    app._EarlyStartup();
    // The toolkit finishes launching once the event loop runs: the default window first, then Open.
    QTimer::singleShot(0, &app, [&app] {
        app._LateStartup();
        app.Event_Open();
    });
    const int rc = app.exec();
    Platform::reset();
    return rc;
}
