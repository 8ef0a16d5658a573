#pragma once

#include "common/FolderItem.h"

#include <QString>

// Follows which application is in front: while a copy of Illustrator is in front the panel is made anew
// for it and the global hotkeys are on; any other application hides the panel and turns them off.
// Notifications that arrive while a script runs are dropped.
namespace AppSwichedNotification {

// True while the hotkeys are registered because an Illustrator was in front at the last handled switch.
extern bool isFrontIllustrator;

// Starts and stops observing the workspace's activated, launched and terminated notifications.
void start();
void stop();

// Handles one switch for whichever application is in front now.
void runAppSwiched();

// Dresses the panel for that Illustrator bundle and makes it the served Illustrator.
void MakePanelWindow(const FolderItem& bundle);

// The application name without its first "Adobe " and its first ".app".
QString AdobeAppShortName(const QString& name);

} // namespace AppSwichedNotification
