#pragma once

#include <QList>
#include <QObject>
#include <QString>

// A running application as the workspace sees it.
struct RunningApp {
    QString bundleId; // empty when the process has none
    QString bundlePath; // native path of its application bundle
    QString executablePath; // the executable inside the bundle (Contents/MacOS/...)
    qint64 pid = 0;

    bool isNull() const { return bundleId.isEmpty() && bundlePath.isEmpty(); }
};

// Running applications, the front application and their notifications; the activation Apple event;
// the Finder's reveal and package test. Callers rely on: everything runs on the main thread;
// notifications arrive from the event loop, never from inside a call, and one may stand for a burst of
// changes; every answer is taken at the moment of the call, nothing is cached.
class Workspace : public QObject
{
    Q_OBJECT
public:
    ~Workspace() override = default;

    // True for a folder the Finder shows as a single file (an application or script bundle).
    virtual bool isPackage(const QString& path) const = 0;
    // Shows the item selected in the file manager; false when nothing could be shown.
    virtual bool revealInFileManager(const QString& path) = 0;

    // Every running application, this one included, in no particular order.
    virtual QList<RunningApp> runningApplications() const = 0;
    // The frontmost application; a null RunningApp (empty bundle id) when none is known.
    virtual RunningApp frontApplication() const = 0;
    // Sends the activation event (class "misc", id "actv") to the application with that bundle id
    // (compared exactly, as the system does); true when the event was sent to a running one.
    virtual bool sendActivationEvent(const QString& bundleId) = 0;

signals:
    // An application came to the front, was launched or ended. Observers ask for the front
    // application themselves; the argument is the application the notification is about.
    void applicationActivated(const RunningApp& app);
    void applicationLaunched(const RunningApp& app);
    void applicationTerminated(const RunningApp& app);
};
