#pragma once

#include "platform/Workspace.h"

#include <memory>

class StandinDesktop;

// Running applications are those of the stand-in desktop; reveal goes to the desktop's file manager.
class LinuxWorkspace : public Workspace
{
    Q_OBJECT
public:
    explicit LinuxWorkspace(std::shared_ptr<StandinDesktop> desktop);

    bool isPackage(const QString& path) const override;
    bool revealInFileManager(const QString& path) override;
    QList<RunningApp> runningApplications() const override;
    RunningApp frontApplication() const override;
    bool sendActivationEvent(const QString& bundleId) override;

private:
    std::shared_ptr<StandinDesktop> m_desktop;
};
