#pragma once

#include <QObject>
#include <QString>

// A running application as the workspace sees it.
struct RunningApp {
    QString bundleId;
    QString bundlePath;
    QString executablePath;
    qint64 pid = 0;
};

// Running applications, the front application and their notifications; the Finder's reveal and
// package test. Callers rely on: everything runs on the main thread; notifications arrive from the
// event loop, never from inside a call.
class Workspace : public QObject
{
    Q_OBJECT
public:
    ~Workspace() override = default;

    // True for a folder the Finder shows as a single file (an application or script bundle).
    virtual bool isPackage(const QString& path) const = 0;
    // Shows the item selected in the file manager; false when nothing could be shown.
    virtual bool revealInFileManager(const QString& path) = 0;
};
