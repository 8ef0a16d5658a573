// What the application's menu, Dock-menu and switch actions do to the desktop: which application they leave
// in front, where they put the panel, what they retitle and refresh.
#include "AppFixture.h"
#include "app/MainMenuBar.h"
#include "app/MyApplicationDelegate.h"
#include "common/WindowEx.h"
#include "illustrator/AppSwichedNotification.h"
#include "illustrator/HotkeyNEW.h"
#include "panel/PanelWindow.h"
#include "prefs/Preferences.h"
#include "prefs/prefsWindow.h"
#include "shortcuts/ShortcutWindow.h"
#include "support/AppleScriptText.h"
#include "support/FakeFinderInfo.h"
#include "support/FakeScriptHost.h"
#include "support/FakeWorkspace.h"
#include "support/SwitchWatcherTeardown.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>

using namespace apptest;

namespace {

const QString kIllustrator = QStringLiteral("com.adobe.illustrator");

class AppActionsTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        kelbotest::stopSwitchWatcher();
        desktop().support = m_support.path();
        Preferences::SetDefault();
        Preferences::pIsHidePanel = false;
        bundle = m_dir.filePath("Adobe Illustrator 2025/Adobe Illustrator 2025.app");
        QDir().mkpath(bundle + "/Contents/MacOS");
        QDir().mkpath(m_dir.filePath("Adobe Illustrator 2025/Presets.localized/en_US/Scripts"));
        workspace().launch(kIllustrator, bundle);
        workspace().activate(bundle);
        App::instance().curentAppNativePath = bundle;
        App::instance().makeDockMenu();
    }
    void TearDown() override
    {
        kelbotest::stopSwitchWatcher();
        Preferences::pIsHidePanel = false;
        Preferences::pIsSetFinderLabelColor = false;
        App::instance().curentAppNativePath.clear();
        AppTest::TearDown();
    }

    static kelbotest::FakeWorkspace& workspace()
    {
        return static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    }
    // Times Illustrator was brought to the front, by either form.
    int illustratorActivations() const
    {
        const auto& host = static_cast<kelbotest::FakeScriptHost&>(Platform::scriptHost());
        return int(workspace().activationEvents.count(kIllustrator)
                   + host.compiled.count(kelbotest::tell(bundle, QStringLiteral("activate"))));
    }
    // Chooses the Dock menu's entry with that tag, from a menu built now.
    static void chooseDockEntry(int tag)
    {
        QMenu* menu = desktop().requestDockMenu();
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->data().toInt() == tag && a->objectName().isEmpty()) {
                a->trigger();
                return;
            }
        FAIL() << "no Dock entry with tag " << tag;
    }

    QString bundle;

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_support;
};

} // namespace

// Show/Hide Script Panel and Reset Script Panel Position, from the Window menu and from the Dock menu, end
// with Illustrator in front; the reset first centres the panel on its screen.
TEST_F(AppActionsTest, PanelActionsEndWithIllustratorInFrontAndTheResetCentresThePanel)
{
    struct Case {
        const char* name;
        bool hidden;
        std::function<void()> choose;
        bool centres;
    };
    const Case cases[] = {
        { "Window menu: show", true, [] { MainMenuBar::MainMenuBar()->choose("WindowShowScriptPanel"); },
          false },
        { "Window menu: hide", false, [] { MainMenuBar::MainMenuBar()->choose("WindowShowScriptPanel"); },
          false },
        { "Window menu: reset", false,
          [] { MainMenuBar::MainMenuBar()->choose("WindowResetScriptPanelPosition"); }, true },
        { "Dock: show", true, [] { chooseDockEntry(0); }, false },
        { "Dock: hide", false, [] { chooseDockEntry(0); }, false },
        { "Dock: reset", false, [] { chooseDockEntry(3); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Preferences::pIsHidePanel = c.hidden;
        PanelWindow* panel = PanelWindow::instance();
        ASSERT_TRUE(panel);
        panel->move(3, 3);
        const int before = illustratorActivations();
        c.choose();
        EXPECT_EQ(illustratorActivations(), before + 1);
        if (c.centres) {
            const QRect available = WindowEx::GetWindowScreen(panel)->availableGeometry();
            const QRect frame = panel->frameGeometry();
            EXPECT_EQ(frame.left(), available.left() + (available.width() - frame.width()) / 2);
            EXPECT_EQ(frame.top(), available.top() + (available.height() - frame.height()) / 3);
        } else {
            EXPECT_NE(Preferences::pIsHidePanel, c.hidden) << "shown or hidden";
        }
        Preferences::pIsHidePanel = false;
    }
}

// Preferences… and Keyboard Shortcut… bring Kelbo forward before their window shows; the Dock's show/hide
// entry, retitled by a panel shown by its hotkey, offers to hide it.
TEST_F(AppActionsTest, TheDocksSettingsEntriesBringKelboForwardFirst)
{
    struct Case {
        int tag;
        std::function<QWidget*()> window;
    };
    const Case cases[] = {
        { 1, [] { return qobject_cast<prefsWindow*>(QApplication::activeModalWidget()); } },
        { 2, [] { return qobject_cast<ShortcutWindow*>(QApplication::activeModalWidget()); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const int before = desktop().activations;
        int activationsWhenShown = -1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* w = c.window(); w && w->isVisible()) {
                poll.stop();
                activationsWhenShown = desktop().activations;
                w->close();
            }
        });
        poll.start(10);
        chooseDockEntry(c.tag);
        poll.stop();
        EXPECT_EQ(activationsWhenShown, before + 1);
    }
}

TEST_F(AppActionsTest, ShowingThePanelByItsHotkeyRetitlesTheDockEntry)
{
    Preferences::pIsHidePanel = true;
    QMenu* menu = desktop().requestDockMenu();
    ASSERT_EQ(menu->actions().at(0)->text(), "Show Script Panel");
    HotkeyNEW::ShowPanelWindow();
    EXPECT_EQ(menu->actions().at(0)->text(), "Hide Script Panel");
}

// The warning that several Illustrators run brings the served one back once it is dismissed, not before.
TEST_F(AppActionsTest, TheSeveralCopiesWarningBringsIllustratorBackOnceDismissed)
{
    int whileShown = -1;
    ModalAnswerer answer("OK", [&](QMessageBox*) { whileShown = illustratorActivations(); });
    const int before = illustratorActivations();
    App::instance().ShowAlertMultiBooted();
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(whileShown, before);
    EXPECT_EQ(illustratorActivations(), before + 1);
}

// A switch to Illustrator refreshes the Finder label colours exactly when the panel shows them.
TEST_F(AppActionsTest, ASwitchToIllustratorRefreshesTheLabelColoursWhenTheyAreShown)
{
    auto& finder = static_cast<kelbotest::FakeFinderInfo&>(Platform::finderInfo());
    AppSwichedNotification::start();
    for (const bool shown : { false, true }) {
        SCOPED_TRACE(shown);
        Preferences::pIsSetFinderLabelColor = shown;
        workspace().activate({});
        const int before = finder.colorRequests;
        workspace().activate(bundle);
        EXPECT_EQ(finder.colorRequests, before + (shown ? 1 : 0));
    }
}
