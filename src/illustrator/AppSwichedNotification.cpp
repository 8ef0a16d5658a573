#include "illustrator/AppSwichedNotification.h"

namespace AppSwichedNotification {

void MakePanelWindow(const FolderItem& bundle)
{
    Q_UNUSED(bundle);
    // TODO(pending): the application-switch watcher, built with the script panel.
}

void start()
{
    // TODO(pending): the application-switch watcher, built with the script panel.
}

void stop()
{
    // TODO(pending): the application-switch watcher, built with the script panel.
}

void runAppSwiched()
{
    // TODO(pending): the application-switch watcher, built with the script panel.
}

} // namespace AppSwichedNotification
