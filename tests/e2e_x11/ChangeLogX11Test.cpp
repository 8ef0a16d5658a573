// The change log's window in its helper process, opened, used, closed and quit as a user does, with real
// clicks in the menus of the real Kelbo under a window manager: Kelbo itself never loads the web engine or an
// OpenGL driver, the helper ends with its window and with Kelbo, and a helper that dies is replaced. Windows
// chosen from a modal window's menus come in front of it and take the keyboard.
#include "KelboTrayX11.h"
#include "app/MainMenuBar.h"
#include "platform/linux/StandinProtocol.h"
#include "support/FakePlatform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLocalServer>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using kelbotest::childProcesses;
using kelbotest::run;
using kelbotest::windowGeometry;

// What Kelbo's own process must never map: the web engine and the OpenGL drivers it would bring.
const char* const kHeavyLibraries[]
    = { "WebEngine", "KelboWebView", "_dri.so", "libGLX_mesa", "libLLVM", "libEGL_mesa" };

QStringList heavyLibrariesMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return { "(maps unreadable)" };
    const QByteArray text = maps.readAll();
    QStringList found;
    for (const char* name : kHeavyLibraries)
        if (text.contains(name))
            found << name;
    return found;
}

// A process and all it has started, at this moment.
QList<qint64> processTree(qint64 pid)
{
    QList<qint64> tree { pid };
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree += childProcesses(tree.at(i));
    return tree;
}

class ChangeLogX11 : public kelbotest::KelboTrayX11
{
protected:
    void SetUp() override
    {
        // The menus measured in this process read their texts through the platform's folders.
        kelbotest::installFakePlatform();
        KelboTrayX11::SetUp();
    }
    qint64 windowPid(const QString& window) const
    {
        return run("xdotool", { "getwindowpid", window }).value_or(QString()).trimmed().toLongLong();
    }
    QString changeLog() const { return kelboWindow("^Change Log$"); }

    bool ends(qint64 pid) const
    {
        return QTest::qWaitFor([&] { return !kelbotest::processRuns(pid); }, kWait);
    }
    // The change-log window opened from the modal preferences window's Help menu; empty when it did not
    // open.
    QString openChangeLogFromPreferences(QString& prefs)
    {
        prefs = openPreferences();
        if (prefs.isEmpty() || !becomesActive(prefs))
            return {};
        chooseFromMenuBar(prefs, "HelpMenu", "HelpChangeLog");
        return HasFatalFailure() ? QString() : waitForKelboWindow("^Change Log$");
    }
    // Whether the window shows its page: the view stays blank, one colour, until the page (or the page that
    // says it could not be loaded) arrives, which may be well after the window has mapped.
    static bool showsPage(const QString& window)
    {
        QWidget host;
        const int barHeight = MainMenuBar::MainMenuBar()->createMenuBar(&host)->sizeHint().height();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(WId(window.toULongLong())).toImage();
        if (shot.height() <= barHeight + 4)
            return false;
        const QRgb blank = shot.pixel(shot.width() - 1, shot.height() - 1);
        // A few rows below the menu bar, clear of its edge.
        for (int y = barHeight + 4; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixel(x, y) != blank)
                    return true;
        return false;
    }
    // Edit ▸ Copy chosen until the clipboard holds text. A click on a greyed item leaves the menu open, as
    // the item may still be while the page tells the engine about its selection: the user closes the menu
    // and chooses Copy again.
    bool copyThroughTheEditMenu(const QString& window)
    {
        // A while to watch before choosing again: what healthy runs do well within, even on a loaded machine.
        const int step = kWait / 20;
        return QTest::qWaitFor(
                   [&] {
                       QString popup;
                       clickInMenuBar(window, "EditMenu", "EditCopy", popup);
                       if (HasFatalFailure())
                           return true;
                       if (!QTest::qWaitFor([&] { return !visibleKelboWindows().contains(popup); }, step)) {
                           key("Escape");
                           if (!QTest::qWaitFor([&] { return !visibleKelboWindows().contains(popup); },
                                                kWait))
                               return true;
                       }
                       return QTest::qWaitFor(
                           [] { return !QGuiApplication::clipboard()->text().trimmed().isEmpty(); }, step);
                   },
                   kWait)
            && !QGuiApplication::clipboard()->text().trimmed().isEmpty();
    }
    // Windows from the bottom of the stack to its top, as the window manager keeps them.
    static QStringList stacking()
    {
        const QString line = run("xprop", { "-root", "_NET_CLIENT_LIST_STACKING" }).value_or(QString());
        QStringList windows;
        for (const QString& id : line.section('#', 1).split(',', Qt::SkipEmptyParts))
            windows << QString::number(id.trimmed().toULongLong(nullptr, 16));
        return windows;
    }
    // A window's Motif hints: what it lets the window manager do with it, and the decorations it asks for.
    static std::pair<uint, uint> motifHints(const QString& window)
    {
        const QString line = run("xprop", { "-id", window, "_MOTIF_WM_HINTS" }).value_or(QString());
        const QStringList fields = line.section('=', 1).split(',');
        if (fields.size() < 3)
            return { 0, 0 };
        return { fields.at(1).trimmed().toUInt(nullptr, 16), fields.at(2).trimmed().toUInt(nullptr, 16) };
    }
    // Stops the helper, then quits Kelbo as quit does it: Kelbo ends, and the helper and its engine with it.
    void quitWithAStoppedHelper(const std::function<void(const QString& prefs)>& quit)
    {
        if (QStandardPaths::findExecutable("trayer").isEmpty())
            GTEST_SKIP() << "trayer is not installed";
        startKelboBesideTheTray();
        if (HasFatalFailure())
            return;
        QString prefs;
        const QString window = openChangeLogFromPreferences(prefs);
        ASSERT_FALSE(window.isEmpty());
        const qint64 helper = windowPid(window);
        ASSERT_GT(helper, 0);
        const QList<qint64> engine = processTree(helper);
        ASSERT_EQ(::kill(pid_t(helper), SIGSTOP), 0);
        quit(prefs);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(kelbo.waitForFinished(kWait));
        EXPECT_EQ(kelbo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(kelbo.exitCode(), 0);
        for (const qint64 pid : engine)
            EXPECT_TRUE(ends(pid)) << "process " << pid << " outlived Kelbo";
    }
};

} // namespace

TEST_F(ChangeLogX11, TheChangeLogRunsInAHelperThatEndsWithItsWindowAndWithKelbo)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelboBesideTheTray();
    if (HasFatalFailure())
        return;
    const qint64 kelboPid = kelbo.processId();
    EXPECT_EQ(heavyLibrariesMapped(kelboPid), QStringList()) << "at start";

    // Help ▸ Change Log from the modal preferences window's menu bar.
    const QString prefs = openPreferences();
    ASSERT_FALSE(prefs.isEmpty());
    ASSERT_TRUE(becomesActive(prefs));
    chooseFromMenuBar(prefs, "HelpMenu", "HelpChangeLog");
    if (HasFatalFailure())
        return;
    const QString window = waitForKelboWindow("^Change Log$");
    ASSERT_FALSE(window.isEmpty());
    const qint64 helper = windowPid(window);
    EXPECT_GT(helper, 0);
    EXPECT_NE(helper, kelboPid) << "the window is the helper's";
    EXPECT_TRUE(childProcesses(kelboPid).contains(helper));
    EXPECT_TRUE(becomesActive(window)) << "in front of the modal window, with the keyboard";

    // The page's text, once it shows, selected and copied through the window's own Edit menu.
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsPage(window); }, kWait)) << "the page shows";
    QGuiApplication::clipboard()->clear();
    chooseFromMenuBar(window, "EditMenu", "EditSelectAll");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(copyThroughTheEditMenu(window)) << "the page's text on the clipboard";
    if (HasFatalFailure())
        return;
    EXPECT_EQ(heavyLibrariesMapped(kelboPid), QStringList()) << "with the window open";

    // Closed by the user: the helper and its engine end, Kelbo runs on.
    const QList<qint64> engine = processTree(helper);
    ASSERT_TRUE(becomesActive(window));
    key("ctrl+w");
    EXPECT_TRUE(ends(helper)) << "closing the window ends the helper";
    for (const qint64 pid : engine)
        EXPECT_TRUE(ends(pid)) << "the helper's process " << pid << " is left behind";
    EXPECT_EQ(kelbo.state(), QProcess::Running);
    EXPECT_EQ(heavyLibrariesMapped(kelboPid), QStringList()) << "after the window closed";

    // Opened again: a new helper, whose File ▸ Quit quits Kelbo and with it the helper.
    ASSERT_TRUE(becomesActive(prefs));
    chooseFromMenuBar(prefs, "HelpMenu", "HelpChangeLog");
    if (HasFatalFailure())
        return;
    const QString again = waitForKelboWindow("^Change Log$");
    ASSERT_FALSE(again.isEmpty());
    const qint64 second = windowPid(again);
    EXPECT_NE(second, helper);
    const QList<qint64> secondEngine = processTree(second);
    ASSERT_TRUE(becomesActive(again));
    chooseFromMenuBar(again, "FileMenu", "FileQuit");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(kelbo.waitForFinished(kWait)) << "File ▸ Quit in the change log quits Kelbo";
    EXPECT_EQ(kelbo.exitCode(), 0);
    for (const qint64 pid : secondEngine)
        EXPECT_TRUE(ends(pid)) << "process " << pid << " is left behind";
}

// A helper that dies leaves Kelbo running, and the next Change Log opens a new window; a Kelbo that dies
// takes the helper and its engine with it.
TEST_F(ChangeLogX11, AHelperThatDiesIsReplacedAndOneWhoseKelboDiesEnds)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelboBesideTheTray();
    if (HasFatalFailure())
        return;
    chooseFromTrayMenu(2); // Change Log, above Restart and Quit
    if (HasFatalFailure())
        return;
    const QString first = waitForKelboWindow("^Change Log$");
    ASSERT_FALSE(first.isEmpty());
    const qint64 helper = windowPid(first);
    ASSERT_GT(helper, 0);
    const QList<qint64> engine = processTree(helper);
    ::kill(pid_t(helper), SIGKILL);
    EXPECT_TRUE(ends(helper));
    for (const qint64 pid : engine)
        EXPECT_TRUE(ends(pid)) << "the killed helper's process " << pid << " is left behind";
    EXPECT_TRUE(kelbotest::staysTrue([&] { return kelbo.state() == QProcess::Running; }, 500));

    chooseFromTrayMenu(2);
    if (HasFatalFailure())
        return;
    const QString second = waitForKelboWindow("^Change Log$");
    ASSERT_FALSE(second.isEmpty()) << "a new window";
    const qint64 replacement = windowPid(second);
    EXPECT_NE(replacement, helper);
    EXPECT_TRUE(becomesActive(second));

    const QList<qint64> secondEngine = processTree(replacement);
    ::kill(pid_t(kelbo.processId()), SIGKILL);
    ASSERT_TRUE(kelbo.waitForFinished(kWait));
    // Killed outright, Kelbo leaves its desktop's socket file; the next Kelbo of the session would take it
    // over, but none comes under this test's name.
    QLocalServer::removeServer(StandinProtocol::socketPath(env.value("KELBO_STANDIN_WORKSPACE")));
    for (const qint64 pid : secondEngine)
        EXPECT_TRUE(ends(pid)) << "process " << pid << " outlived Kelbo";
}

// About chosen in the modal preferences window's File menu comes in front of it and takes the keyboard.
TEST_F(ChangeLogX11, AboutChosenInAModalWindowComesInFrontWithTheKeyboard)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelboBesideTheTray();
    if (HasFatalFailure())
        return;
    const QString prefs = openPreferences();
    ASSERT_FALSE(prefs.isEmpty());
    ASSERT_TRUE(becomesActive(prefs));
    chooseFromMenuBar(prefs, "FileMenu", "AppAbout");
    if (HasFatalFailure())
        return;
    QString about;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            about = activeWindow();
            return about != prefs && visibleKelboWindows().contains(about);
        },
        kWait))
        << "the About panel is the active window";
    EXPECT_GE(windowGeometry(about).width(), 100);
    // Return reaches its OK button.
    key("Return");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !visibleKelboWindows().contains(about); }, kWait));
    EXPECT_TRUE(becomesActive(prefs)) << "back to the preferences window";
}

// A helper that does not answer (stopped here) does not keep Kelbo from quitting, whether the desktop asks
// Kelbo to quit or the user chooses File ▸ Quit in one of Kelbo's windows: Kelbo quits, and kills it.
TEST_F(ChangeLogX11, AQuitBySignalEndsAStoppedHelper)
{
    quitWithAStoppedHelper([this](const QString&) { ::kill(pid_t(kelbo.processId()), SIGTERM); });
}

TEST_F(ChangeLogX11, FileQuitEndsAStoppedHelper)
{
    quitWithAStoppedHelper([this](const QString& prefs) {
        activate(prefs);
        ASSERT_TRUE(becomesActive(prefs));
        chooseFromMenuBar(prefs, "FileMenu", "FileQuit");
    });
}

// Window ▸ Bring All to Front chosen in the change log brings Kelbo's own windows in front of another
// application's, and leaves the change log in front of them.
TEST_F(ChangeLogX11, BringAllToFrontInTheChangeLogBringsKelbosWindows)
{
    if (QStandardPaths::findExecutable("trayer").isEmpty())
        GTEST_SKIP() << "trayer is not installed";
    startKelboBesideTheTray();
    if (HasFatalFailure())
        return;
    QString prefs;
    const QString window = openChangeLogFromPreferences(prefs);
    ASSERT_FALSE(window.isEmpty());
    bringIllustrator();
    if (HasFatalFailure())
        return;
    const auto below = [](const QString& a, const QString& b) {
        const QStringList stack = stacking();
        return stack.contains(a) && stack.contains(b) && stack.indexOf(a) < stack.indexOf(b);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return below(prefs, aiWindow) && below(window, aiWindow); }, kWait))
        << "Illustrator in front of Kelbo's windows: " << stacking().join(' ').toStdString();
    activate(window);
    ASSERT_TRUE(becomesActive(window));
    ASSERT_TRUE(below(prefs, aiWindow));

    chooseFromMenuBar(window, "WindowMenu", "WindowBringAlltoFront");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(QTest::qWaitFor([&] { return below(aiWindow, prefs) && below(prefs, window); }, kWait))
        << "Kelbo's preferences in front of Illustrator, the change log in front of them: "
        << stacking().join(' ').toStdString() << " (preferences " << prefs.toStdString() << ", Illustrator "
        << aiWindow.toStdString() << ", change log " << window.toStdString() << ")";
}

// The helper run by hand from a terminal: its window offers the frame's buttons it has (close and minimize,
// no maximize, as Window ▸ Zoom is not offered), its standard error carries no description of the engine's
// start-up, and the terminal's input is left as it was, blocking, while it runs and once it has ended with
// its input.
TEST_F(ChangeLogX11, TheHelperRunFromATerminal)
{
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    const int flags = ::fcntl(input[0], F_GETFL);
    ASSERT_FALSE(flags & O_NONBLOCK);
    QProcess helper;
    helper.setProcessEnvironment(env);
    // The pipe's own end, shared with this process as a terminal's input is shared with the shell.
    helper.setChildProcessModifier([&input] { ::dup2(input[0], STDIN_FILENO); });
    helper.start(QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo"), { "--change-log" });
    ASSERT_TRUE(helper.waitForStarted(kWait));
    QString window;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            window = kelbotest::xdotoolSearch({ "--onlyvisible", "--pid", QString::number(helper.processId()),
                                                "--name", "^Change Log$" })
                         .value(0);
            return !window.isEmpty();
        },
        kWait));
    EXPECT_EQ(::fcntl(input[0], F_GETFL), flags) << "while it runs";

    constexpr uint kFunctionMinimize = 0x8, kFunctionMaximize = 0x10, kFunctionClose = 0x20;
    constexpr uint kDecorationMinimize = 0x20, kDecorationMaximize = 0x40;
    const auto [functions, decorations] = motifHints(window);
    EXPECT_EQ(functions & (kFunctionMinimize | kFunctionMaximize | kFunctionClose),
              kFunctionMinimize | kFunctionClose);
    EXPECT_EQ(decorations & (kDecorationMinimize | kDecorationMaximize), kDecorationMinimize);

    ::close(input[1]);
    ASSERT_TRUE(helper.waitForFinished(kWait)) << "its input closed, it ends";
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_EQ(::fcntl(input[0], F_GETFL), flags) << "after it ended";
    ::close(input[0]);
    const QString errors = QString::fromLocal8Bit(helper.readAllStandardError());
    EXPECT_FALSE(errors.contains("qt.webenginecontext") || errors.contains("Init Parameters"))
        << errors.toStdString();
    EXPECT_EQ(helper.readAllStandardOutput(), "") << "nothing but the channel's lines on standard output";
}
