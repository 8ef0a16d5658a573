// The panel against a real stand-in Illustrator serving the demo installation: the switch watcher shows
// the panel with the demo's scripts, a double-click runs one in the stand-in, another application hides it.
#include "app/App.h"
#include "illustrator/AppSwichedNotification.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "panel/PanelListView.h"
#include "panel/PanelWindow.h"
#include "platform/Platform.h"
#include "platform/linux/LinuxScriptHost.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/StandinDesktop.h"
#include "prefs/Preferences.h"
#include "support/FakePlatform.h"
#include "support/StandinIllustrator.h"
#include "support/SwitchWatcherTeardown.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

namespace {

constexpr int kWait = 30000; // a loaded machine starts a Qt program slowly

using kelbotest::StandinIllustrator;

class PanelE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        kelbotest::installStandinDesktopPorts(desktop);
        qputenv("PATH", QByteArray(KELBO_STANDIN_BIN_DIR) + ":" + qgetenv("PATH"));
        Preferences::SetDefault({ QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000) });
        // A double-click, not a single click, runs a script. This is why the test clicks twice.
        Preferences::pDisplayMode = 1;
        Preferences::pIsHidePanel = false;
        Preferences::pIsSingleClick = false;
        Preferences::pIsHierarchical = true;
        // Clearing these lists means no expanded folders or hotkey registrations are left over
        // from an earlier test.
        Preferences::pArrExpandIArias.clear();
        ShortcutPrefs::pArrRegist.clear();
        forIllustrator::IsScriptRunning = false;
        // The demo is copied into the temporary folder. The test uses its bundle and scripts
        // paths.
        demo = kelbotest::copyDemoInstallation(dir.path());
        // The watcher is started last, once the preferences and the demo installation are in
        // place.
        AppSwichedNotification::start();
    }
    void TearDown() override
    {
        // The watcher is stopped first, before the apps it watches quit and the platform is reset.
        kelbotest::stopSwitchWatcher();
        for (StandinIllustrator& app : apps)
            app.stop();
        Platform::reset();
    }

    StandinIllustrator& start(const QString& bundle, const QString& bundleId)
    {
        StandinIllustrator& app = apps.emplace_back();
        EXPECT_TRUE(app.startJoined(desktop->serverName(), Platform::workspace(), bundle,
                                    dir.filePath(QFileInfo(bundle).completeBaseName() + ".log"), bundleId));
        return app;
    }

    // existing() can give null before the panel is made, so every caller checks it.
    static PanelWindow* panel() { return PanelWindow::existing(); }
    static QStringList rowNames()
    {
        QStringList out;
        if (panel())
            for (int i = 0; i < panel()->list.Listbox1.RowCount(); ++i)
                out << panel()->list.Listbox1.row(i).text[0];
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<StandinDesktop> desktop = std::make_shared<StandinDesktop>();
    kelbotest::DemoInstallation demo;
    std::deque<StandinIllustrator> apps; // references to started copies stay valid
};

TEST_F(PanelE2E, TheDemoIllustratorShowsItsScriptsRunsADoubleClickedOneAndHidesForAnotherApp)
{
    StandinIllustrator& ai = start(demo.bundle, "com.adobe.illustrator");
    ai.tell("activate");
    ASSERT_TRUE(QTest::qWaitFor([] { return panel() && panel()->isVisible(); }, kWait));
    // The rows are in panel order, so row 1 below is "Selection Length".
    EXPECT_EQ(rowNames(), (QStringList { "Hello", "Selection Length", "Text Tools" }));
    EXPECT_EQ(App::instance().curentAppNativePath, ai.bundle());

    // A double-click on the "Selection Length" row runs that file in the stand-in.
    PanelListView* view = panel()->Listbox1();
    const int row = 1;
    // Aims at the horizontal middle of the viewport and at the vertical centre of row 1.
    const QPoint at(view->viewport()->width() / 2, view->rowViewportPosition(row) + view->rowHeight(row) / 2);
    // A plain click precedes the double-click, as with a user.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ai.log("op", "doJavaScriptFile").isEmpty(); }, kWait));
    const QList<QJsonObject> runs = ai.log("op", "doJavaScriptFile");
    ASSERT_EQ(runs.size(), 1);
    // The run file is the demo's scripts folder plus the row name and ".jsx".
    EXPECT_EQ(runs[0].value("path").toString(), demo.scripts + "/Selection Length.jsx");

    // Another application in front hides the panel.
    StandinIllustrator& other = start(dir.filePath("Notes/Notes.app"), "com.example.notes");
    other.tell("activate");
    EXPECT_TRUE(QTest::qWaitFor([] { return panel() && !panel()->isVisible(); }, kWait));
    // Hiding because another application is in front leaves the stored preference untouched.
    EXPECT_FALSE(Preferences::pIsHidePanel);
}

} // namespace
