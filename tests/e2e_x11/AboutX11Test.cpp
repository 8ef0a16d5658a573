// The About panel of the real Kelbo under a window manager, chosen as a user does from the tray, a modal
// window's menus and the change log's: it comes in front with the keyboard, stays until it is closed, and
// gives the keyboard back to the window it was chosen in. (About chosen in a modal window alone:
// ChangeLogX11.)
#include "KelboTrayX11.h"
#include "support/FakePlatform.h"

#include <QStandardPaths>

namespace {

using kelbotest::run;
using kelbotest::windowGeometry;

class AboutX11 : public kelbotest::KelboTrayX11
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("trayer").isEmpty())
            GTEST_SKIP() << "trayer is not installed";
        // The menus measured in this process read their texts through the platform's folders.
        kelbotest::installFakePlatform();
        KelboTrayX11::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            startKelboBesideTheTray();
    }
    // The About panel once it is the active window: a window of Kelbo's other than those named.
    QString activeAbout(const QStringList& others) const
    {
        QString about;
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                about = activeWindow();
                return !others.contains(about) && visibleKelboWindows("^About").contains(about);
            },
            kWait);
        return others.contains(about) ? QString() : about;
    }
    bool closes(const QString& window) const
    {
        return QTest::qWaitFor([&] { return !visibleKelboWindows().contains(window); }, kWait);
    }
};

} // namespace

// About already open from the tray, chosen again in the modal preferences window: it comes in front of them
// with the keyboard, and stays when they close.
TEST_F(AboutX11, AlreadyOpenItComesOverAModalWindowAndOutlivesIt)
{
    if (HasFatalFailure())
        return;
    chooseFromTrayMenu(4); // About, above the web site, Change Log, Restart and Quit
    if (HasFatalFailure())
        return;
    const QString about = waitForKelboWindow("^About");
    ASSERT_FALSE(about.isEmpty());
    const QString prefs = openPreferences();
    ASSERT_FALSE(prefs.isEmpty());
    ASSERT_TRUE(becomesActive(prefs));

    chooseFromMenuBar(prefs, "FileMenu", "AppAbout");
    if (HasFatalFailure())
        return;
    ASSERT_EQ(activeAbout({ prefs }).toStdString(), about.toStdString()) << "the open panel came in front";

    // The preferences closed through the window manager, as by their close box.
    activate(prefs);
    ASSERT_TRUE(becomesActive(prefs));
    key("alt+F4");
    ASSERT_TRUE(closes(prefs));
    ASSERT_TRUE(visibleKelboWindows().contains(about)) << "About went with the preferences";
    activate(about);
    ASSERT_TRUE(becomesActive(about));
    key("Return");
    EXPECT_TRUE(closes(about)) << "About takes the keyboard";
}

// About chosen in the change log, which runs in a process of its own, while the modal preferences window is
// open: it comes in front of both, and the keyboard goes back to the change log when it closes, not to the
// window it stood on.
TEST_F(AboutX11, ChosenInTheChangeLogItGivesTheKeyboardBackToIt)
{
    if (HasFatalFailure())
        return;
    chooseFromTrayMenu(2); // Change Log, above Restart and Quit
    if (HasFatalFailure())
        return;
    const QString changeLog = waitForKelboWindow("^Change Log$");
    ASSERT_FALSE(changeLog.isEmpty());
    ASSERT_TRUE(becomesActive(changeLog));
    const QString prefs = openPreferences();
    ASSERT_FALSE(prefs.isEmpty());
    ASSERT_TRUE(becomesActive(prefs));
    activate(changeLog);
    ASSERT_TRUE(becomesActive(changeLog));

    chooseFromMenuBar(changeLog, "FileMenu", "AppAbout");
    if (HasFatalFailure())
        return;
    const QString about = activeAbout({ prefs, changeLog });
    ASSERT_FALSE(about.isEmpty()) << "the About panel is the active window";
    key("Return");
    EXPECT_TRUE(closes(about));
    EXPECT_TRUE(becomesActive(changeLog)) << "the keyboard went to " << activeWindow().toStdString()
                                          << ", the preferences are " << prefs.toStdString();
}
