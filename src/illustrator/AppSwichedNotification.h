#pragma once

#include "common/FolderItem.h"

// Follows which application is in front and dresses the panel for the served Illustrator.
namespace AppSwichedNotification {

// Dresses the panel for that Illustrator bundle and makes it the served Illustrator.
void MakePanelWindow(const FolderItem& bundle);

} // namespace AppSwichedNotification
