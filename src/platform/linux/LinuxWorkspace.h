#pragma once

#include "platform/Workspace.h"

class LinuxWorkspace : public Workspace
{
    Q_OBJECT
public:
    bool isPackage(const QString& path) const override;
    bool revealInFileManager(const QString& path) override;
};
