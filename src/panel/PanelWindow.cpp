#include "panel/PanelWindow.h"

PanelWindow* PanelWindow::instance()
{
    // TODO(pending): the script panel issue builds the panel window and its accessor.
    return nullptr;
}

void PanelWindow::setScriptAI(const FolderItem& bundle)
{
    Q_UNUSED(bundle);
    // TODO(pending): the script panel issue fills the list for that Illustrator.
}
