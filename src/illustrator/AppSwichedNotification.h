#pragma once

#include "common/FolderItem.h"

// Follows which application is in front and dresses the panel for the served Illustrator.
namespace AppSwichedNotification {

// Dresses the panel for that Illustrator bundle and makes it the served Illustrator.
void MakePanelWindow(const FolderItem& bundle);

// Starts following the workspace's application switches.
void start();
// Stops following them.
void stop();
// Handles the current front application once, as if it had just come to the front.
void runAppSwiched();

} // namespace AppSwichedNotification
