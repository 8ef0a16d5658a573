// Global key grabs on a real X server (Xvfb), pressed with xdotool.
#include "platform/Hotkeys.h"
#include "platform/linux/LinuxHotkeys.h"
#include "platform/linux/LinuxKeyboardInput.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Registers hotkeys with LinuxHotkeys, presses keys by running xdotool, and checks the ordered ids
// that the pressed signal reports, waiting up to kWait for each expected list. The keyboard test
// instead reads the modifier state directly after each xdotool call.
constexpr int kWait = 20000;
constexpr int kF11 = 103;
constexpr int kF12 = 111;

// The ASSERTs here only return from this helper, so a failed run marks the test failed while the
// caller carries on.
void xdotool(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    ASSERT_TRUE(p.waitForFinished(kWait)) << args.join(' ').toStdString();
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Takes the first signal argument of each recorded emission, in order, so a test compares the
// whole sequence at once.
QList<qint64> ids(const QSignalSpy& spy)
{
    QList<qint64> out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toLongLong();
    return out;
}

} // namespace

TEST(X11Hotkeys, GrabbedKeyFiresWithItsIdAndStopsAfterUnregister)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    LinuxHotkeys hotkeys(nullptr);
    ASSERT_TRUE(hotkeys.usesX11());
    QSignalSpy pressed(&hotkeys, &Hotkeys::pressed);

    // The xdotool combinations press super for cmdKey and alt for optionKey.
    const int option_cmd = Hotkeys::optionKey | Hotkeys::cmdKey;
    const int showHide = hotkeys.registerHotkey(kF11, option_cmd, 300);
    hotkeys.registerHotkey(kF12, option_cmd, 7); // a second key tells when the X server has delivered
    hotkeys.registerHotkey(0x09, Hotkeys::optionKey, 200); // Option-V

    xdotool({ "key", "super+alt+F11" });
    KTRY_COMPARE_WITH_TIMEOUT(ids(pressed), QList<qint64> { 300 }, kWait);
    // Other modifiers than the registered ones are another combination.
    xdotool({ "key", "ctrl+super+alt+F11", "alt+v", "super+alt+F12" });
    // ctrl+super+alt+F11 adds nothing, so only 200 and then 7 are appended.
    KTRY_COMPARE_WITH_TIMEOUT(ids(pressed), (QList<qint64> { 300, 200, 7 }), kWait);

    hotkeys.unregisterHotkey(showHide);
    xdotool({ "key", "super+alt+F11", "super+alt+F12" });
    // With 300 unregistered, only F12 fires, adding a second 7.
    KTRY_COMPARE_WITH_TIMEOUT(ids(pressed), (QList<qint64> { 300, 200, 7, 7 }), kWait);
}

TEST(X11Hotkeys, NumLockDoesNotStopAShortcut)
{
    LinuxHotkeys hotkeys(nullptr);
    QSignalSpy pressed(&hotkeys, &Hotkeys::pressed);
    hotkeys.registerHotkey(kF11, Hotkeys::optionKey | Hotkeys::cmdKey, 300);
    // Num Lock is on during the press and turned off afterwards, so the grab must still match with
    // that modifier set.
    xdotool({ "key", "Num_Lock" });
    xdotool({ "key", "super+alt+F11" });
    xdotool({ "key", "Num_Lock" });
    KTRY_COMPARE_WITH_TIMEOUT(ids(pressed), QList<qint64> { 300 }, kWait);
}

TEST(X11Keyboard, CommandKeyDownNow)
{
    LinuxKeyboardInput input;
    EXPECT_FALSE(input.isCommandKeyDown());
    xdotool({ "keydown", "super" });
    EXPECT_TRUE(input.isCommandKeyDown());
    xdotool({ "keyup", "super" });
    EXPECT_FALSE(input.isCommandKeyDown());
    EXPECT_FALSE(input.isJISKeyboard()); // Xvfb's layout is US
}
