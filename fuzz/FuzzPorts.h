#pragma once

#include "platform/Desktop.h"
#include "platform/KeyboardInput.h"

#include <QDir>
#include <QString>
#include <cstdlib>
#include <unistd.h>

// The few ports the fuzzed code asks, with nothing that could vary between two runs of one input.
namespace fuzzports {

// A scratch folder of this process, in memory where the system has a tmpfs: every save syncs its file
// to disk, which would otherwise bound the runs per second.
inline QString scratchFolder(const char* name)
{
    const QString base
        = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString path = base + QStringLiteral("/kelbo-fuzz-%1-%2").arg(name).arg(::getpid());
    QDir().mkpath(path);
    static QString removeAtExit;
    removeAtExit = path;
    std::atexit([] { QDir(removeAtExit).removeRecursively(); });
    return path;
}

class Desktop : public ::Desktop
{
public:
    explicit Desktop(QString support)
        : m_support(std::move(support))
    {
    }
    QString resourcesFolder() const override { return m_support; }
    QString applicationSupportFolder() const override { return m_support; }
    void activateThisApplication() override { }
    bool askAccessibilityTrust() override { return true; }
    bool openUrl(const QString&) override { return false; }

private:
    QString m_support;
};

class KeyboardInput : public ::KeyboardInput
{
public:
    int macKeyCode(const QKeyEvent&) const override { return -1; }
    quint64 macModifierFlags(const QKeyEvent&) const override { return 0; }
    bool isJISKeyboard() const override { return jis; }
    bool isCommandKeyDown() const override { return false; }

    // The layout the key labels follow; a fuzzer may switch it between calls.
    bool jis = false;
};

} // namespace fuzzports
