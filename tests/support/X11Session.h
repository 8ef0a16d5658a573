#pragma once

// Real programs on the test's X server under a window manager (openbox), seen and driven with the X tools
// (xdotool, xprop) as a user's desktop would.

#include "support/StandinIllustrator.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kelbotest {

// How long a wait on another program may take: a loaded machine starts a Qt program slowly.
int programWaitMs();

// Runs a helper program to its end: its standard output, or none when it failed.
std::optional<QString> run(const QString& program, const QStringList& args);
// The windows `xdotool search` finds with those arguments.
QStringList xdotoolSearch(const QStringList& args);
// A window's own area on the screen, not the window manager's frame; empty when xdotool cannot tell.
QRect windowGeometry(const QString& window);
// Asks a program to end, and ends it when it does not.
void stopProgram(QProcess& p);
// Whether the process still runs: a zombie has ended, only its parent has yet to hear.
bool processRuns(qint64 pid);
// Watched for a while: a negative can only be watched, not waited for.
bool staysTrue(const std::function<bool()>& condition, int ms);
// The area of the window find names once that window shows and both have stayed the same for a moment: Kelbo
// makes its panel anew at each switch it hears of, and may hear of one a while after the window manager made
// it. The area seen last otherwise, empty when no window showed; the window in *window.
QRect settledGeometry(const std::function<QString()>& find, QString* window = nullptr);

// The processes that pid has started and that still run.
QList<qint64> childProcesses(qint64 pid);

// Starts openbox and waits until its start-up has ended: a window mapped earlier may never be managed.
void startWindowManager(QProcess& wm);

// The real Kelbo as a program of its own, in a session with a home of its own, on the X server under a
// window manager; the demo Illustrator installation copied for the stand-ins.
class X11Session : public ::testing::Test
{
protected:
    static inline const int kWait = programWaitMs();

    void SetUp() override;
    // Ends Kelbo, the stand-ins, then the window manager.
    void TearDown() override;

    // Starts Kelbo in the session; false when it did not start.
    bool launchKelbo();
    // Kelbo started, up to the settings folder it makes while start-up loads the settings.
    void startKelbo();
    bool waitForSettingsFolder() const;

    // A stand-in application started in the session, and its top-level window.
    QString startStandin(StandinIllustrator& p, const QString& bundlePath, const QString& bundleId,
                         const QString& log);
    // The stand-in's top-level window once it shows; empty, and a failure that says what the desktop shows,
    // when it does not.
    QString standinWindow(const StandinIllustrator& p, const QString& bundlePath) const;

    // Gives a window the focus through the window manager.
    void activate(const QString& window);
    // Keys typed one after the other ("Right c").
    void key(const QString& keys);
    // Kelbo's visible windows; those whose name matches the pattern when one is given.
    QStringList visibleKelboWindows(const QString& namePattern = {}) const;

    QTemporaryDir home;
    QTemporaryDir work;
    QProcessEnvironment env;
    QString kelboFolder, bundle, scripts, aiLog;
    QProcess wm, kelbo;
    StandinIllustrator ai, other;
};

} // namespace kelbotest
