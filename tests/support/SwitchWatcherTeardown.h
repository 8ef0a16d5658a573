#pragma once

#include "illustrator/AppSwichedNotification.h"
#include "illustrator/HotkeyNEW.h"
#include "panel/PanelWindow.h"

#include <QCoreApplication>
#include <QEvent>

namespace kelbotest {

// Ends what a test's application-switch watcher started: the watcher, Illustrator's shortcuts and the panel,
// which is deleted before the next test.
inline void stopSwitchWatcher()
{
    AppSwichedNotification::stop();
    AppSwichedNotification::isFrontIllustrator = false;
    HotkeyNEW::deactivate();
    if (PanelWindow* panel = PanelWindow::existing())
        panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace kelbotest
