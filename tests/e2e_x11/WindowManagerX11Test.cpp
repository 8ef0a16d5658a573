// The X11 tests' window manager: a window shown the moment it is said to be ready is managed. openbox names
// itself on the root window, then sets the work area there, well before its start-up ends, and a window
// mapped before that end can stay unmapped for good: shown right after the work area appeared, one window
// in four was.
#include "support/X11Session.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(WindowManagerX11, WindowShownAsSoonAsItIsReadyIsManaged)
{
    for (const char* tool : { "openbox", "xprop" })
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // The race is lost only some of the time: several start-ups.
    for (int round = 0; round < 4; ++round) {
        QProcess wm;
        ASSERT_NO_FATAL_FAILURE(kelbotest::startWindowManager(wm));
        QWidget window;
        window.resize(200, 100);
        window.show();
        // Sent to the X server now, not at the first wait below.
        QCoreApplication::processEvents();
        const QString id = QString::number(window.winId());
        const bool managed = QTest::qWaitFor(
            [&] {
                const auto out = kelbotest::run("xprop", { "-id", id, "WM_STATE" });
                return out && out->contains("Normal");
            },
            kelbotest::programWaitMs());
        kelbotest::stopProgram(wm);
        ASSERT_TRUE(managed) << "start-up " << round + 1 << ": the window manager never took the window in";
    }
}
