/*
 * Checks how the panel follows the application in front. The fixture builds Illustrator installs
 * in a temporary folder, each with an Info.plist holding version, build and display name, and an
 * empty script in a Scripts folder beside it, then starts AppSwichedNotification. Tests change the
 * front application through the workspace's launch and activate calls. They read the outcome from
 * PanelWindow::existing(): its visibility, label text and colour, and list rows, plus the hotkey
 * registrations counted by the hotkeys object. Preferences, ShortcutPrefs and forIllustrator are
 * static, so SetUp resets them before starting the watcher and TearDown stops it, keeping one
 * test's panel out of the next.
 */
#include "app/App.h"
#include "common/Icon.h"
#include "illustrator/AppSwichedNotification.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/ShortcutPrefs.h"
#include "illustrator/forIllustrator.h"
#include "look/BackdropCanvas.h"
#include "panel/PanelWindow.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "prefs/Preferences.h"
#include "support/FakeAppearance.h"
#include "support/FakeHotkeys.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"
#include "support/SwitchWatcherTeardown.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using kelbotest::FakeHotkeys;
using kelbotest::FakeWorkspace;

namespace {

// Each test gets its own m_dir, so the bundles made in SetUp go away with the fixture.
class Watcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: the static_casts in workspace() and hotkeys() depend on the platform
        // installed here.
        kelbotest::installFakePlatform();
        Preferences::SetDefault({ QRect(0, 0, 1600, 1000), QRect(0, 0, 1600, 1000) });
        Preferences::pDisplayMode = 1;
        // Panels show on activation unless a test sets this itself, as
        // TheUsersHiddenPanelSettingSurvivesBothWays does before activating.
        Preferences::pIsHidePanel = false;
        ShortcutPrefs::pArrRegist.clear();
        // With this single entry in the script dictionary, the tests expect exactly one hotkey
        // registration when Illustrator comes to the front.
        ShortcutPrefs::pScriptDic
            = ShortcutPrefs::ScriptDic { { HotkeyNEW::kHotkeyShowHidePanel,
                                           { QStringLiteral("\u2325\u2318,map_F11"), {} } } };
        forIllustrator::IsScriptRunning = false;
        // The first two bundle names end in .app. The third does not and carries a display name,
        // which the label then uses instead of the folder.
        release = bundle("Adobe Illustrator 2025", "Adobe Illustrator 2025.app", "29.0.0", "64", "");
        beta = bundle("Adobe Illustrator (Beta)", "Adobe Illustrator (Beta).app", "29.1.0", "7", "");
        old = bundle("Adobe Illustrator CC 2016", "Adobe Illustrator", "20.0.0", "570",
                     "Adobe Illustrator CC 2016");
        // Started last, once the preferences are set and the bundles exist on disk, so the first
        // switch already sees them.
        AppSwichedNotification::start();
    }
    void TearDown() override
    {
        // Stops the watcher so the next test's start() begins from no panel and no registrations.
        kelbotest::stopSwitchWatcher();
        forIllustrator::IsScriptRunning = false;
    }

    // An Illustrator installation: the bundle with its Info.plist and a Scripts folder beside it.
    QString bundle(const QString& folder, const QString& name, const QString& version, const QString& build,
                   const QString& displayName)
    {
        const QString base = m_dir.filePath(folder);
        // The bundle sits inside its install folder, e.g. m_dir/Adobe Illustrator 2025/Adobe
        // Illustrator 2025.app.
        const QString path = base + "/" + name;
        // mkpath also makes Contents, which the Info.plist below needs.
        QDir().mkpath(path + "/Contents/MacOS");
        QFile plist(path + "/Contents/Info.plist");
        plist.open(QIODevice::WriteOnly);
        plist.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                   "<key>CFBundleVersion</key><string>%1</string>"
                                   "<key>AdobeBuildNumber</key><string>%2</string>"
                                   "<key>CFBundleDisplayName</key><string>%3</string></dict></plist>\n")
                        .arg(version, build, displayName)
                        .toUtf8());
        plist.close();
        QDir().mkpath(base + "/Presets.localized/en_US/Scripts");
        // The script is empty and named after the install folder. Its base name is the one row
        // rowNames() reports, e.g. "Adobe Illustrator 2025".
        QFile script(base + "/Presets.localized/en_US/Scripts/" + folder + ".jsx");
        script.open(QIODevice::WriteOnly);
        return path;
    }

    static FakeWorkspace& workspace() { return static_cast<FakeWorkspace&>(Platform::workspace()); }
    static FakeHotkeys& hotkeys() { return static_cast<FakeHotkeys&>(Platform::hotkeys()); }
    // Null when no panel exists, which is why tests assert before using it.
    static PanelWindow* panel() { return PanelWindow::existing(); }
    static QString label() { return panel()->LabelAdobeAppName->text(); }
    static QColor labelColour() { return panel()->LabelAdobeAppName->palette().color(QPalette::WindowText); }
    static QStringList rowNames()
    {
        QStringList out;
        // Reads column 0 of every row, i.e. only the names, without shortcuts or kinds.
        for (int i = 0; i < panel()->list.Listbox1.RowCount(); ++i)
            out << panel()->list.Listbox1.row(i).text[0];
        return out;
    }

    QTemporaryDir m_dir;
    QString release, beta, old;
};

} // namespace

TEST_F(Watcher, IllustratorInFrontGetsANewDressedPanelAndTheHotkeysOnce)
{
    workspace().launch("com.adobe.illustrator", release);
    // Launching a second application gives the test somewhere to switch away to below.
    workspace().launch("com.apple.finder", "/System/Library/CoreServices/Finder.app");
    workspace().activate(release);

    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(label(), "Illustrator 2025 (29.0.0.64)");
    // The minimum width is set from getMinimamPanelWidth, and the shown width lies between it and
    // the stored pPanelWidth.
    EXPECT_EQ(panel()->minimumWidth(), panel()->getMinimamPanelWidth());
    EXPECT_GE(panel()->width(), panel()->minimumWidth());
    EXPECT_GE(Preferences::pPanelWidth, panel()->width());
    EXPECT_EQ(labelColour(), QColor(0, 0, 0));
    EXPECT_EQ(App::instance().curentAppNativePath, release);
    // Only the major number of "29.0.0" is kept here, while curentAppVersionFull also carries the
    // build.
    EXPECT_EQ(App::instance().curentAppVersion, 29);
    EXPECT_EQ(App::instance().curentAppVersionFull, "29.0.0.64");
    EXPECT_EQ(rowNames(), QStringList { "Adobe Illustrator 2025" });
    EXPECT_EQ(hotkeys().registrations.size(), 1);

    // Another application: hidden, not replaced; the hotkeys go once.
    const QPointer<PanelWindow> shown = panel();
    // Switching away hides the same panel object rather than deleting it, and unregisters the
    // hotkeys once.
    workspace().activate("/System/Library/CoreServices/Finder.app");
    EXPECT_EQ(panel(), shown.data());
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_TRUE(hotkeys().registrations.isEmpty());
    EXPECT_EQ(hotkeys().unregistered, 1);
    // An empty path leaves the count at 1, so nothing is unregistered twice.
    workspace().activate("");
    EXPECT_EQ(hotkeys().unregistered, 1);
    EXPECT_FALSE(Preferences::pIsHidePanel);
}

TEST_F(Watcher, IllustratorToIllustratorRebuildsWithoutRegisteringAgain)
{
    workspace().launch("com.adobe.illustrator", release);
    // The bundle id is in capitals, yet the beta is still served, so the identifier check ignores
    // case.
    workspace().launch("COM.ADOBE.ILLUSTRATORBETA", beta);
    workspace().activate(release);
    const QPointer<PanelWindow> first = panel();

    workspace().activate(beta);
    // The old panel is released through deferred deletion, so first only becomes null after these
    // events are flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(label(), "Illustrator (Beta) (29.1.0.7)");
    EXPECT_EQ(rowNames(), QStringList { "Adobe Illustrator (Beta)" });
    EXPECT_EQ(hotkeys().registrations.size(), 1);
    // Going from one Illustrator to another keeps the registration, with no unregister in between.
    EXPECT_EQ(hotkeys().unregistered, 0);
}

TEST_F(Watcher, TheUsersHiddenPanelSettingSurvivesBothWays)
{
    Preferences::pIsHidePanel = true;
    workspace().launch("com.adobe.illustrator", release);
    workspace().launch("com.apple.finder", "/System/Finder.app");
    // With the hidden setting on, the panel is still built, filled and given hotkeys, only not
    // shown.
    workspace().activate(release);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_EQ(rowNames(), QStringList { "Adobe Illustrator 2025" });
    EXPECT_EQ(hotkeys().registrations.size(), 1);
    EXPECT_TRUE(Preferences::pIsHidePanel);

    workspace().activate("/System/Finder.app");
    EXPECT_TRUE(Preferences::pIsHidePanel);
    workspace().activate(release);
    EXPECT_TRUE(Preferences::pIsHidePanel);
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(Watcher, OlderIllustratorAndTheDarkAppearanceChooseTheLabelColour)
{
    workspace().launch("com.adobe.illustrator", old);
    workspace().activate(old);
    // A bundle called "Adobe Illustrator" takes its name from the Info.plist.
    EXPECT_EQ(label(), "Illustrator CC 2016 (20.0.0.570)");
    // In the light appearance this older bundle's label is drawn in F2F2F2, while the 2025
    // bundle's is black.
    EXPECT_EQ(labelColour(), QColor(0xF2, 0xF2, 0xF2));
    // The same when the name shows its extension.
    const QString withExtension = bundle("Adobe Illustrator CC 2015", "Adobe Illustrator.app", "19.2.1", "33",
                                         "Adobe Illustrator CC 2015");
    workspace().launch("com.adobe.illustrator", withExtension);
    workspace().activate(withExtension);
    EXPECT_EQ(label(), "Illustrator CC 2015 (19.2.1.33)");

    static_cast<kelbotest::FakeAppearance&>(Platform::appearance()).dark = true;
    // Reruns the switch handling without a new activation, so the label colour is chosen again
    // under the dark flag.
    AppSwichedNotification::runAppSwiched();
    EXPECT_EQ(labelColour(), QColor(0xCC, 0xCC, 0xCC));
}

TEST(AdobeAppShortName, RemovesTheFirstAdobeAndTheFirstApp)
{
    EXPECT_EQ(AppSwichedNotification::AdobeAppShortName("Adobe Illustrator 2024"), "Illustrator 2024");
    EXPECT_EQ(AppSwichedNotification::AdobeAppShortName("Adobe Illustrator CC 2019.app"),
              "Illustrator CC 2019");
    EXPECT_EQ(AppSwichedNotification::AdobeAppShortName("Illustrator"), "Illustrator");
    // Only the first "Adobe" and the first ".app" are removed: "Adobe Adobe x.app.app" keeps one
    // of each.
    EXPECT_EQ(AppSwichedNotification::AdobeAppShortName("Adobe Adobe x.app.app"), "Adobe x.app");
}

TEST_F(Watcher, APanelReplacedWhileItsMenuIsOpenIsLeftAlone)
{
    workspace().launch("com.adobe.illustrator", release);
    workspace().launch("com.adobe.illustratorBeta", beta);
    workspace().activate(release);
    const QPointer<PanelWindow> first = panel();
    ASSERT_TRUE(first);

    // While the menu is open the user switches Illustrators, then chooses "Hide Script Panel".
    bool chose = false;
    // These timers fire inside the menu's own event loop: at 0 ms the beta comes to the front and
    // replaces the panel, and 50 ms later the item whose data is 7 is chosen.
    QTimer::singleShot(0, [&] {
        workspace().activate(beta);
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup open the inner timer returns and chose stays false, failing the check
            // below.
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->data().toInt() == 7)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            chose = true;
        });
    });
    // Returns only once the menu closes, which is why chose can be checked right after.
    first->popupAdvanced(true);

    EXPECT_TRUE(chose);
    // The replaced panel is gone and the choice made in its menu had no effect: the setting stays
    // false and the new panel stays visible.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_FALSE(Preferences::pIsHidePanel);
    EXPECT_EQ(label(), "Illustrator (Beta) (29.1.0.7)");
}

TEST_F(Watcher, TheShowHideHotkeyClosesAndBringsBackTheRealPanel)
{
    workspace().launch("com.adobe.illustrator", release);
    workspace().activate(release);
    ASSERT_TRUE(panel() && panel()->isVisible());

    HotkeyNEW::run(HotkeyNEW::kHotkeyShowHidePanel);
    // Flushes the deferred deletion. The panel may then be gone or merely hidden, and both are
    // accepted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Preferences::pIsHidePanel);
    EXPECT_TRUE(panel() == nullptr || !panel()->isVisible());

    // The second press clears the setting and brings back a panel for the same front bundle, with
    // its label and rows.
    HotkeyNEW::run(HotkeyNEW::kHotkeyShowHidePanel);
    EXPECT_FALSE(Preferences::pIsHidePanel);
    ASSERT_NE(panel(), nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(label(), "Illustrator 2025 (29.0.0.64)");
    EXPECT_EQ(rowNames(), QStringList { "Adobe Illustrator 2025" });
}

namespace {

// Gives the bundle a drawing of one colour as its icon.
void giveDrawnIcon(const QString& bundle, const char* colour)
{
    // Overwrites the Info.plist that bundle() wrote, so the version, build and display name there
    // are replaced.
    QFile plist(bundle + "/Contents/Info.plist");
    // ASSERTs return from this void helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly));
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleVersion</key><string>29.0.0</string>"
                "<key>CFBundleIconFile</key><string>icon.svg</string></dict></plist>\n");
    plist.close();
    ASSERT_TRUE(QDir().mkpath(bundle + "/Contents/Resources"));
    QFile svg(bundle + "/Contents/Resources/icon.svg");
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    // The colour goes straight into the fill attribute, so the whole 64 by 64 square is that one
    // colour.
    svg.write(QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                         "<rect width=\"64\" height=\"64\" fill=\"")
              + colour + "\"/></svg>");
}

} // namespace

// The served application's drawn icon comes a moment after the panel shows; the header shows it then, and
// the icon kept for the run is the new one. Another bundle's drawing that comes later is not the header's.
TEST_F(Watcher, TheHeaderTakesTheServedApplicationsDrawnIconAndNoOtherBundles)
{
    // Replaces the finder info installed in SetUp with LinuxFinderInfo on the built executable,
    // with a timeout scaled by scaledTimeout.
    Platform::install(std::make_unique<LinuxFinderInfo>(
        QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo"), kelbotest::scaledTimeout(20000)));
    ASSERT_NO_FATAL_FAILURE(giveDrawnIcon(release, "red"));
    // Listed as a package so the workspace treats the bundle folder as one item.
    workspace().packages << release;
    workspace().launch("com.adobe.illustrator", release);
    workspace().activate(release);
    ASSERT_NE(panel(), nullptr);

    // Any inside pixel of the single-colour square shows its fill, so the centre of a 16 by 16
    // rendering is enough.
    const auto centre
        = [](const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8); };
    // Checked right after activation, before the drawn icon can have arrived. The next line then
    // waits up to 30000 ms for it.
    EXPECT_NE(centre(panel()->CanvasAppIcon->backdrop()), QColor(Qt::red)) << "drawn elsewhere, later";
    KTRY_COMPARE_WITH_TIMEOUT(centre(panel()->CanvasAppIcon->backdrop()), QColor(Qt::red), 30000);
    // The icon kept for the run is the red drawing, not the one shown before it.
    EXPECT_EQ(centre(Icon::GetIcon(FolderItem(release), 16)), QColor(Qt::red));

    // A script bundle's icon, asked for as the Keyboard Shortcut window lists it.
    const QString tool = QFileInfo(release).path() + "/Presets.localized/en_US/Scripts/Tool.app";
    ASSERT_TRUE(QDir().mkpath(tool + "/Contents"));
    ASSERT_NO_FATAL_FAILURE(giveDrawnIcon(tool, "blue"));
    workspace().packages << tool;
    EXPECT_NE(centre(Icon::GetIcon(FolderItem(tool), 16)), QColor(Qt::blue)) << "drawn elsewhere, later";
    KTRY_COMPARE_WITH_TIMEOUT(centre(Icon::GetIcon(FolderItem(tool), 16)), QColor(Qt::blue), 30000);
    // The blue drawing that came later for another bundle leaves the header red.
    EXPECT_EQ(centre(panel()->CanvasAppIcon->backdrop()), QColor(Qt::red));
}
