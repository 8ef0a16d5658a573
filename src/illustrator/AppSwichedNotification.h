#pragma once

#include "common/FolderItem.h"
#include "illustrator/forIllustrator.h"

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

// Dresses the panel for that Illustrator bundle and makes it the served Illustrator; with its version data
// when they have been read already.
void MakePanelWindow(const FolderItem& bundle);
void MakePanelWindow(const FolderItem& bundle, const forIllustrator::AIVersion& version);

// The application name without its first "Adobe " and its first ".app".
QString AdobeAppShortName(const QString& name);

} // namespace AppSwichedNotification
