#pragma once

#include "platform/Workspace.h"

#include <QSet>
#include <QStringList>

namespace kelbotest {

// A workspace with scripted applications. Tests put apps in, move the front and emit the
// notifications with the helpers; what the system sent is recorded.
class FakeWorkspace : public Workspace
{
    Q_OBJECT
public:
    bool isPackage(const QString& path) const override { return packages.contains(path); }
    bool revealInFileManager(const QString& path) override
    {
        revealed << path;
        return revealSucceeds;
    }
    QList<RunningApp> runningApplications() const override { return apps; }
    RunningApp frontApplication() const override { return front; }
    bool sendActivationEvent(const QString& bundleId) override
    {
        activationEvents << bundleId;
        for (const RunningApp& a : std::as_const(apps))
            if (a.bundleId == bundleId)
                return !refuseActivation.contains(bundleId);
        return false;
    }

    // Adds a running application and announces its launch.
    RunningApp launch(const QString& bundleId, const QString& bundlePath)
    {
        RunningApp a { bundleId, bundlePath, bundlePath + "/Contents/MacOS/app", ++m_pid };
        apps << a;
        emit applicationLaunched(a);
        return a;
    }
    // Makes the application with that bundle path the front one (none for an empty path).
    void activate(const QString& bundlePath)
    {
        front = {};
        for (const RunningApp& a : std::as_const(apps))
            if (a.bundlePath == bundlePath)
                front = a;
        emit applicationActivated(front);
    }
    void terminate(const QString& bundlePath)
    {
        for (qsizetype i = 0; i < apps.size(); ++i) {
            if (apps.at(i).bundlePath != bundlePath)
                continue;
            const RunningApp gone = apps.takeAt(i);
            if (front.bundlePath == bundlePath)
                front = {};
            emit applicationTerminated(gone);
            return;
        }
    }

    QList<RunningApp> apps; // running applications
    RunningApp front; // the front application
    QSet<QString> packages; // paths answered as packages
    QSet<QString> refuseActivation; // bundle ids whose activation event is not sent
    QStringList revealed; // every path asked to be revealed
    bool revealSucceeds = true; // false: as where no file manager could show it
    QStringList activationEvents; // bundle id of every activation event, sent or not

private:
    qint64 m_pid = 1000;
};

} // namespace kelbotest
