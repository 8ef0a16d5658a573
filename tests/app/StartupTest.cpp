/*
 * Tests the application's start-up, appearance change and close paths against fake platform
 * services, checking what goes on screen, what is written to the support folder and what is asked
 * of the desktop. Each test runs in StartupTest, which points the fake desktop's support folder at
 * a new empty temporary directory and drops the preferences store, so a test begins with no
 * settings at all. Recording fakes for the desktop, keyboard and workspace append to one shared
 * StepLog as the start-up reaches them, so one test can check the order of steps. The case-driven
 * tests give each case its own temporary support folder and zero the preference variables by hand
 * to act as a new process.
 */
#include "AppFixture.h"
#include "app/AppTexts.h"
#include "app/MainMenuBar.h"
#include "common/LocalizedMenu.h"
#include "common/NekoCallback.h"
#include "illustrator/ShortcutPrefs.h"
#include "look/PictureResources.h"
#include "panel/PanelListView.h"
#include "panel/PanelWindow.h"
#include "platform/Desktop.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsClass.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"
#include "support/FakeAppearance.h"
#include "support/FakeKeyboardInput.h"
#include "support/FakeWorkspace.h"
#include "support/StandinIllustrator.h"
#include "support/SwitchWatcherTeardown.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <optional>

using namespace apptest;

namespace {

class StartupTest : public AppTest
{
protected:
    // The base setup runs first. Then the support folder is redirected, and only after that is the
    // store reset, so the next load reads from the empty temporary folder.
    void SetUp() override
    {
        AppTest::SetUp();
        desktop().support = m_support.path();
        Preferences::Prefs.reset();
    }
    // This is where the tests expect the settings files to be written under the temporary support
    // folder. The tests use it to check which files exist and what they hold.
    QString kelboFolder() const { return QDir(m_support.path()).filePath("Velmora/Kelbo"); }

    // The directory lives as long as the fixture, and its removal at teardown deletes everything
    // the test wrote into it.
    QTemporaryDir m_support;
};

} // namespace

// SetUp left Prefs empty, and openAfterSettings is called directly, so the step after loading runs
// with no store at all.
TEST_F(StartupTest, NoSettingsStoreShowsTheFatalAlertAndQuitsBeforeAnythingElse)
{
    QStringList texts;
    int buttons = 0;
    // The answerer presses "Quit" and records the alert's text, its informative text and its
    // button count, all of which are checked after the loop ends.
    ModalAnswerer answer("Quit", [&](QMessageBox* box) {
        texts << box->text() << box->informativeText();
        buttons = int(box->buttons().size());
    });
    // The alert's quit ends the application's event loop.
    QTimer::singleShot(0, qApp, [] { App::instance().openAfterSettings(); });
    // If the alert never ends the loop, the guard exits it with 99 after 60 seconds, so the
    // EXPECT_EQ fails instead of the test hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    // The alert also queues a second quit for a loop that had not started yet; spend it in a loop of its own.
    QTimer spend;
    // This second loop has nothing else to end it. The 50 ms timer exits it with 0, and the quit
    // the alert queued is used up here rather than ending some later loop. Its result is not
    // checked, because either exit ends it.
    spend.setSingleShot(true);
    QObject::connect(&spend, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    spend.start(50);
    QApplication::exec();
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(texts, QStringList({ "The initial setting did not work properly.", "Quit Kelbo." }));
    EXPECT_EQ(buttons, 1);
    // trustAsked still being 0 shows that the steps after the alert never ran. The missing
    // Shortcut.setting file shows the same thing for the defaults.
    EXPECT_EQ(desktop().trustAsked, 0) << "the start-up ended at the alert";
    EXPECT_FALSE(QFile::exists(QDir(kelboFolder()).filePath("Shortcut.setting")));
}

TEST_F(StartupTest, OpenLoadsTheSettingsAndAsksForTrustLast)
{
    // Windows the start-up puts on screen: a window shown and closed at once still takes the focus.
    struct ShownWindows : QObject {
        QStringList titles;
        // The filter sits on qApp, so it sees every object's Show event. It records titles only
        // for window objects, and it returns false so each event still reaches its target.
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && o->isWindowType())
                titles << static_cast<QWindow*>(o)->title();
            return false;
        }
    } shown;
    // The filter is installed only around Event_Open, so only windows shown during the start-up
    // are counted.
    qApp->installEventFilter(&shown);
    App::instance().Event_Open();
    qApp->removeEventFilter(&shown);
    EXPECT_TRUE(shown.titles.isEmpty())
        << "nothing is put on screen while no Illustrator runs: " << shown.titles.join(", ").toStdString();
    ASSERT_TRUE(Preferences::Prefs);
    EXPECT_EQ(desktop().trustAsked, 1);
    EXPECT_TRUE(App::instance().m) << "the Dock menu delegate exists";
    EXPECT_TRUE(desktop().dockMenuProvider);
    EXPECT_FALSE(App::instance().IsShowShortcutWindow)
        << "the shortcut window of the start-up is closed again";
    // With no settings in the temporary folder, Event_Open must have written the default shortcut
    // file. It is compared byte for byte with the expected content.
    QFile shortcuts(QDir(kelboFolder()).filePath("Shortcut.setting"));
    ASSERT_TRUE(shortcuts.open(QIODevice::ReadOnly)) << "the default file is written when there is none";
    EXPECT_EQ(shortcuts.readAll(), QByteArray("::4oylLG1hcF9W::1::1::0\n::4oyl4oyYLG1hcF9GMTE=::1::1::1"));
    ASSERT_TRUE(ShortcutPrefs::pScriptDic);
    // pScriptDic holding key 300 shows the table was filled from the file just written.
    EXPECT_TRUE(ShortcutPrefs::pScriptDic->contains(300)) << "the hotkey table was built from it";
}

namespace {

// Fakes that write down, as the start-up reaches them, the steps they stand for.
struct StepLog {
    // All three recording fakes hold this by reference, so their appends land in one list in the
    // order the start-up calls them.
    QStringList steps;
};

class RecordingDesktop : public kelbotest::FakeDesktop
{
public:
    explicit RecordingDesktop(StepLog& log)
        : m_log(log)
    {
    }
    void setDockMenuProvider(std::function<QMenu*()> provider) override
    {
        // The call is forwarded to the base fake first, so the provider is still stored for the
        // fixture's checks before the step is logged.
        FakeDesktop::setDockMenuProvider(provider);
        m_log.steps << "Dock menu";
    }
    bool askAccessibilityTrust() override
    {
        // The logged text depends on whether pScriptDic is set at the moment of the prompt. This
        // lets the order test tell whether the hotkey table was built before the prompt.
        m_log.steps << (ShortcutPrefs::pScriptDic ? "accessibility prompt after the hotkey table"
                                                  : "accessibility prompt without the hotkey table");
        return FakeDesktop::askAccessibilityTrust();
    }

private:
    StepLog& m_log;
};

class RecordingKeyboard : public kelbotest::FakeKeyboardInput
{
public:
    explicit RecordingKeyboard(StepLog& log)
        : m_log(log)
    {
    }
    // The settings ask whether Command is held as they load.
    bool isCommandKeyDown() const override
    {
        // The About item's text at this moment is logged, which shows whether the menu texts were
        // set before the settings loaded. The method always answers false, so Command never counts
        // as held.
        m_log.steps << "settings loaded, the About item reading " + MainMenuBar::AppAbout()->text();
        return false;
    }

private:
    StepLog& m_log;
};

class RecordingWorkspace : public kelbotest::FakeWorkspace
{
public:
    explicit RecordingWorkspace(StepLog& log)
        : m_log(log)
    {
    }
    bool sendActivationEvent(const QString& bundleId) override
    {
        // The step is logged, then the call is forwarded, so the base fake still records the
        // activation.
        m_log.steps << "Illustrator activated";
        return FakeWorkspace::sendActivationEvent(bundleId);
    }

private:
    StepLog& m_log;
};

} // namespace

// The Dock menu and the menu texts before the settings; the accessibility prompt last, after the hotkey table
// and the activation of a running Illustrator.
TEST_F(StartupTest, OpenRunsItsStepsInOrder)
{
    StepLog log;
    auto desktopFake = std::make_unique<RecordingDesktop>(log);
    // Installing this fake replaces the fixture's desktop, so the support path is copied over to
    // keep the settings in the temporary folder.
    desktopFake->support = desktop().support;
    Platform::install(std::move(desktopFake));
    Platform::install(std::make_unique<RecordingKeyboard>(log));
    auto workspaceFake = std::make_unique<RecordingWorkspace>(log);
    // One running application with this bundle id means the start-up finds one to activate, which
    // puts the "activated" step into the log.
    workspaceFake->apps << RunningApp { "com.adobe.illustrator", "/Applications/Adobe Illustrator 2025.app",
                                        "/Applications/Adobe Illustrator 2025.app/Contents/MacOS/app", 7 };
    Platform::install(std::move(workspaceFake));
    // Clearing the table makes the prompt's log entry show whether Event_Open itself built it.
    ShortcutPrefs::pScriptDic.reset();
    // A known starting text means a change made before the settings load shows up in the logged
    // About text.
    MainMenuBar::AppAbout()->setText("About"); // as the menu bar builds it

    App::instance().Event_Open();
    // This stops the watcher that Event_Open started, so it does not keep acting once this test
    // has ended.
    kelbotest::stopSwitchWatcher();
    // The expected About text is computed with the same functions the application uses, not
    // written out by hand.
    const QString about = AppTexts::aboutText(LocalizedMenu::kLocal(), AppTexts::applicationFileName());
    EXPECT_EQ(log.steps,
              QStringList({ "Dock menu", "settings loaded, the About item reading " + about,
                            "Illustrator activated", "accessibility prompt after the hotkey table" }));
}

// A change of the system's appearance makes the panel anew for the Illustrator in front and gives the open
// shortcut window's built-in rows the pictures of the new appearance.
TEST_F(StartupTest, AnAppearanceChangeRebuildsThePanelAndTheShortcutWindowsPictures)
{
    // These casts rely on the fixture having installed the fake workspace and appearance.
    auto& workspace = static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    auto& appearance = static_cast<kelbotest::FakeAppearance&>(Platform::appearance());
    QTemporaryDir installations;
    const kelbotest::DemoInstallation demo = kelbotest::copyDemoInstallation(installations.path());
    // The settings are loaded, and the hide flag is then cleared, so activating the application
    // shows the panel.
    Preferences::Raed();
    Preferences::pIsHidePanel = false;
    // The notification is started before the launch and activation, so the switch to the
    // application is seen.
    AppSwichedNotification::start();
    workspace.launch("com.adobe.illustrator", demo.bundle);
    workspace.activate(demo.bundle);
    // A QPointer becomes null once the panel is deleted, which is how the check after the
    // appearance change tells that the panel was replaced.
    QPointer<PanelWindow> before = PanelWindow::existing();
    ASSERT_TRUE(before);
    QPointer<ShortcutWindow> shortcuts = ShortcutWindow::instance();
    ASSERT_TRUE(App::instance().IsShowShortcutWindow);
    // This reference is kept across the appearance change, so the rows are checked in the same
    // shortcut window and not in a new one.
    ShortcutList& builtIns = shortcuts->ShortcutContainer1()->ListboxBuiltIn()->list();
    ASSERT_GE(builtIns.RowCount(), 2);

    appearance.setDark(true);
    // A panel deleted with deleteLater is only destroyed once deferred deletes are sent. Without
    // this line, `before` would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(before.isNull()) << "the panel was made anew";
    EXPECT_TRUE(PanelWindow::existing() && PanelWindow::existing()->isVisible());
    // Matching cacheKey requires each row to hold the same pixmap data that AppShortcut_Dark
    // returns, not merely an equal-looking image.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(builtIns.row(row).picture.cacheKey(), AppShortcut_Dark().cacheKey()) << row;

    // These lines restore the light appearance, delete the shortcut window, clear its flag and
    // stop the watcher, so later tests start without them.
    appearance.setDark(false);
    delete shortcuts.data();
    App::instance().IsShowShortcutWindow = false;
    kelbotest::stopSwitchWatcher();
}

TEST_F(StartupTest, OpenBringsARunningIllustratorToTheFrontOnce)
{
    auto& workspace = static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    // existing() must reflect only this test's Event_Open.
    delete PanelWindow::existing(); // an earlier test's panel
    App::instance().Event_Open();
    EXPECT_TRUE(workspace.activationEvents.isEmpty()) << "no Illustrator runs: none is activated";
    EXPECT_EQ(desktop().trustAsked, 1) << "the trust prompt is asked all the same";
    ASSERT_TRUE(PanelWindow::existing()) << "the panel exists for the first switch to Illustrator";
    EXPECT_FALSE(PanelWindow::existing()->isVisible());

    // The application is launched but not activated. The second Event_Open is what brings it
    // forward, and a one-element list shows that the first call added nothing and the second added
    // exactly one event.
    workspace.launch("com.adobe.illustrator", "/Applications/Adobe Illustrator 2025.app");
    App::instance().Event_Open();
    EXPECT_EQ(workspace.activationEvents, QStringList { "com.adobe.illustrator" });
}

namespace {

// Whether this process has the PDF renderer (the module or Qt PDF) loaded; nullopt where that can't be told.
std::optional<bool> pdfRendererLoaded()
{
    // /proc/self/maps lists the files mapped into this process. Where it can't be opened, the
    // answer is nullopt rather than false.
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = maps.readAll();
    // This is a plain substring search over the whole mapping text, so any mapped path containing
    // either name counts.
    return all.contains("KelboPdf") || all.contains("libQt6Pdf");
}

} // namespace

TEST_F(StartupTest, OpenWithoutIllustratorLeavesThePdfRendererUnloaded)
{
    // Kelbo usually starts before Illustrator; loading Qt PDF then would cost every start for nothing.
    const std::optional<bool> before = pdfRendererLoaded();
    // The test is skipped rather than failed when loading can't be observed, or when the renderer
    // is already in the process for reasons outside this test.
    if (!before)
        GTEST_SKIP() << "the process's mappings can't be read here";
    if (*before)
        GTEST_SKIP() << "an earlier test in this process drew a picture";
    App::instance().Event_Open();
    ASSERT_FALSE(PanelWindow::existing() && PanelWindow::existing()->isVisible());
    // Queued work from Event_Open runs before the second look at the mappings. The dereference
    // assumes that a read which worked before still works.
    QCoreApplication::processEvents();
    EXPECT_FALSE(*pdfRendererLoaded());
}

// The launch as main runs it, then Illustrator comes to the front for the first time (the watcher replaces
// the panel), then the panel closes and the settings are saved: the frame that was loaded, or the defaults on
// a fresh home, is what the panel showed and what the file holds again.
TEST_F(StartupTest, TheLaunchKeepsThePanelFrameThroughTheFirstSwitchToIllustrator)
{
    // The fresh-home frame is derived from the available area: 300 wide, centred horizontally, 200
    // below the available top, and 250 high. For example, an available width of 1920 gives left
    // 810.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        bool stored;
        QRect frame; // left, top, width, height
        bool collapsed;
    };
    const Case cases[] = {
        { "fresh home", false, QRect((available.width() - 300) / 2, available.top() + 200, 300, 250), false },
        { "stored frame", true, QRect(111, 122, 333, 244), false },
        { "stored collapsed", true, QRect(140, 150, 320, 260), true },
    };
    auto& workspace = static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    QTemporaryDir installations;
    const kelbotest::DemoInstallation demo = kelbotest::copyDemoInstallation(installations.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir support;
        desktop().support = support.path();
        // Stored cases write their frame into this case's own folder through the normal load and
        // save.
        if (c.stored) {
            Preferences::Raed();
            Preferences::pPanelLeft = c.frame.left();
            Preferences::pPanelTop = c.frame.top();
            Preferences::pPanelWidth = c.frame.width();
            Preferences::pPanelHeight = c.frame.height();
            Preferences::pIsMinimize = c.collapsed;
            Preferences::Save();
        }
        // A new process: no store yet, the variables at their initial values, no panel.
        Preferences::Prefs.reset();
        // The variables are zeroed so that the expected frame can only come from the file or the
        // defaults, not from the previous case.
        Preferences::pPanelLeft = Preferences::pPanelTop = 0;
        Preferences::pPanelWidth = Preferences::pPanelHeight = 0;
        Preferences::pIsMinimize = false;
        kelbotest::stopSwitchWatcher();
        ASSERT_FALSE(PanelWindow::existing());

        // The launch makes a default panel, still hidden.
        App::instance()._FinishLaunching();
        ASSERT_TRUE(PanelWindow::existing()) << "the default window";
        EXPECT_FALSE(PanelWindow::existing()->findChild<PanelListView*>())
            << "the hidden panel waits for its first show to make its list view, which measures text";
        // Launching and activating the application lets the watcher make the first show.
        workspace.launch("com.adobe.illustrator", demo.bundle);
        workspace.activate(demo.bundle);
        QPointer<PanelWindow> panel = PanelWindow::existing();
        ASSERT_TRUE(panel && panel->isVisible()) << "the panel for the first switch to Illustrator";
        const QRect shown = panel->geometry();
        EXPECT_EQ(shown.topLeft(), c.frame.topLeft());
        // A collapsed panel keeps its stored width and its height is expected to be 38. Otherwise
        // the full stored size is expected.
        EXPECT_EQ(shown.size(), c.collapsed ? QSize(c.frame.width(), 38) : c.frame.size());
        // Made at this first show, the list view fills the list area, or waits hidden in a collapsed panel.
        const auto* view = panel->findChild<PanelListView*>();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->isVisible(), !c.collapsed);
        // For the 333x244 frame, the view must be QRect(0, 38, 323, 194). For a collapsed panel,
        // 38 - 50 gives -12, which qMax raises to 0.
        EXPECT_EQ(view->geometry(), QRect(0, 38, shown.width() - 10, qMax(0, shown.height() - 50)));

        // The panel is closed before Event_Close, so the save sees the frame the panel held when
        // it closed.
        panel->close();
        App::instance().Event_Close();
        QFile file(QDir(support.path()).filePath("Velmora/Kelbo/Kelbo.pref"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        // Each key is looked up under a fixed prefix followed by the given name.
        const auto value = [&](const char* key) {
            return saved.value(QString::fromUtf8("\xEF\xBD\x97indowSetting:") + key);
        };
        EXPECT_EQ(value("Left").toInteger(), c.frame.left());
        EXPECT_EQ(value("Top").toInteger(), c.frame.top());
        EXPECT_EQ(value("Width").toInteger(), c.frame.width());
        EXPECT_EQ(value("Height").toInteger(), c.frame.height());
        EXPECT_EQ(value("Minimize").toBool(), c.collapsed);

        // The application is terminated and the hide flag cleared, so the next case starts with
        // nothing running and the panel allowed to show.
        workspace.terminate(demo.bundle);
        Preferences::pIsHidePanel = false;
    }
    kelbotest::stopSwitchWatcher();
}

// The start-up stores the shortcut window's place as the window's opening fits it, and the quit saves it: at
// least the window's minimum size, inside the screen's available area. A place that fits stays as it is, and
// so does the place a first start gives it.
TEST_F(StartupTest, TheQuitSavesTheShortcutWindowsPlaceFittedByTheStartUp)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect a = screen->availableGeometry();
    // The first-start place is 440x400, centred horizontally from the screen's left edge over the
    // available width, and 100 below the available top.
    const QRect firstStart(screen->geometry().left() + (a.width() - 440) / 2, a.top() + 100, 440, 400);
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        QRect expected; // left, top, width, height
    };
    // Keys missing from the file put the window at the available area's top-left at its minimum
    // size. Too small and off-screen is raised to 440x400 and moved so its right and bottom edges
    // sit on the available edges. Too large is shrunk to the available area itself.
    const Case cases[] = {
        { "no settings file", std::nullopt, firstStart },
        { "no keys", "{}", QRect(a.left(), a.top(), 440, 400) },
        { "small, far right and below", R"({"shortcatWindowSetting:Setup": [3000, 4000, 100, 100]})",
          QRect(a.left() + a.width() - 440, a.top() + a.height() - 400, 440, 400) },
        { "larger than the screen, above and left of it",
          QStringLiteral(R"({"shortcatWindowSetting:Setup": [%1, %2, %3, %4]})")
              .arg(a.top() - 60)
              .arg(a.left() - 50)
              .arg(a.width() + 500)
              .arg(a.height() + 500)
              .toUtf8(),
          a },
        { "a place that fits",
          QStringLiteral(R"({"shortcatWindowSetting:Top": %1, "shortcatWindowSetting:Left": %2,)"
                         R"( "shortcatWindowSetting:Width": 500, "shortcatWindowSetting:Height": 450})")
              .arg(a.top() + 30)
              .arg(a.left() + 20)
              .toUtf8(),
          QRect(a.left() + 20, a.top() + 30, 500, 450) },
    };
    // The "fits" case needs left + 20 + 500 = 520 ≤ 540 and top + 30 + 450 = 480 ≤ 500, so smaller
    // screens can't hold it.
    ASSERT_GE(a.width(), 540);
    ASSERT_GE(a.height(), 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir support;
        desktop().support = support.path();
        const QString pref = QDir(support.path()).filePath("Velmora/Kelbo/Kelbo.pref");
        // A case with no file content writes no file, which makes it the first-start case.
        if (c.file) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(pref).path()));
            QFile file(pref);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.file);
        }
        // A new process: no store yet, the variables at their initial values.
        Preferences::Prefs.reset();
        // The variables are zeroed, so the checked place comes only from what Event_Open worked
        // out.
        Preferences::pShortcatWinTop = Preferences::pShortcatWinLeft = 0;
        Preferences::pShortcatWinWidth = Preferences::pShortcatWinHeight = 0;

        App::instance().Event_Open();
        kelbotest::stopSwitchWatcher();
        EXPECT_EQ(QRect(int(Preferences::pShortcatWinLeft), int(Preferences::pShortcatWinTop),
                        int(Preferences::pShortcatWinWidth), int(Preferences::pShortcatWinHeight)),
                  c.expected);
        // The place is worked out without the window being left open.
        EXPECT_FALSE(App::instance().IsShowShortcutWindow);
        App::instance().Event_Close();
        QFile saved(pref);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QJsonObject json = QJsonDocument::fromJson(saved.readAll()).object();
        const QJsonArray setup
            = json.value("shortcatWindowSetting:Setup").toArray(); // top, left, width, height
        ASSERT_EQ(setup.size(), 4);
        // The Setup array holds top, left, width, height, so elements 1 and 0 are swapped into
        // QRect's left and top.
        EXPECT_EQ(QRect(setup[1].toInt(), setup[0].toInt(), setup[2].toInt(), setup[3].toInt()), c.expected);
        const auto key
            = [&](const char* name) { return json.value(QString("shortcatWindowSetting:") + name).toInt(); };
        // The separate per-field keys must match the array as well.
        EXPECT_EQ(QRect(key("Left"), key("Top"), key("Width"), key("Height")), c.expected);
    }
}

TEST_F(StartupTest, CloseSavesTheSettings)
{
    // After a load, one changed value must reach the file when Event_Close runs.
    Preferences::Raed();
    Preferences::pPanelWidth = 321;
    App::instance().Event_Close();
    QFile file(QDir(kelboFolder()).filePath("Kelbo.pref"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    // The saved object is expected to hold exactly 25 top-level keys.
    EXPECT_EQ(json.size(), 25);
    file.close();

    // A second close, with the watcher already gone, saves again.
    Preferences::pPanelWidth = 322;
    App::instance().Event_Close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only a substring of the raw file is checked, enough to show that the second close wrote the
    // new width.
    EXPECT_TRUE(file.readAll().contains("322"));
}

TEST_F(StartupTest, MultiBootedWarningIsReachableByNameAndHasOneButton)
{
    // The alert must be found through the name lookup, with no arguments, before it is created and
    // run through the same path.
    EXPECT_TRUE(NekoCallback::HasMethod(&App::instance(), "ShowAlertMultiBooted", {}));
    QStringList buttons;
    QString message;
    ModalAnswerer answer("OK", [&](QMessageBox* box) {
        message = box->text();
        // Only visible buttons are recorded, so hidden buttons of the box do not count against the
        // single "OK".
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible())
                buttons << b->text();
    });
    auto call = NekoCallback::Create(&App::instance(), "ShowAlertMultiBooted", {});
    ASSERT_TRUE(call);
    call->Execute(true);
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(buttons, QStringList { "OK" });
    EXPECT_EQ(message, "Plural Illustrator.app are launched.");
    // The fake desktop counts one activation for the alert.
    EXPECT_EQ(desktop().activations, 1) << "Kelbo comes forward for the warning";
}

TEST_F(StartupTest, WindowsTrayAndAboutPanelShowKelbosOwnIcon)
{
    // Rendered at build time into the Resources folder: every size drawn comes from a file of its own.
    const QIcon icon = QApplication::windowIcon();
    // Each size is compared pixel for pixel with its own PNG in the resources folder. Both images
    // are converted to ARGB32 first, so a difference in stored format alone does not fail the
    // test.
    for (const int size : { 16, 22, 24, 32, 48, 64 }) {
        SCOPED_TRACE(size);
        const QImage drawn = icon.pixmap(size, size).toImage();
        ASSERT_EQ(drawn.size(), QSize(size, size));
        const QImage file(QDir(desktop().resources).filePath(QString("Kelbo_%1.png").arg(size)));
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_ARGB32), file.convertToFormat(QImage::Format_ARGB32));
    }
    App::instance().ShowAboutWindow();
    QMessageBox* about = nullptr;
    // The About window is found among visible top-level widgets by object name. The cast assumes
    // it is a QMessageBox.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "AboutWindow" && w->isVisible())
            about = static_cast<QMessageBox*>(w);
    ASSERT_TRUE(about);
    EXPECT_FALSE(about->iconPixmap().isNull());
}

TEST_F(StartupTest, OnlyTheFourApplicationEventsAreHandled)
{
    for (const char* e : { "Open", "Close", "EnableMenuItems", "AppearanceChanged" })
        EXPECT_TRUE(App::IsEventImplemented(e)) << e;
    // An event outside the four listed ones must report as not implemented.
    EXPECT_FALSE(App::IsEventImplemented("Activate"));
}
