#pragma once

#include "common/FolderItem.h"

#include <QWidget>

// The floating script panel.
class PanelWindow : public QWidget
{
    Q_OBJECT
public:
    // The live panel, or a new invisible one.
    static PanelWindow* instance();

    // Clears and rebuilds the list for that Illustrator bundle from the display settings.
    void setScriptAI(const FolderItem& bundle);
};
