// The change log's window in its helper process, opened, used, closed and quit as a user does, with real
// clicks in the menus of the real Kelbo under a window manager: Kelbo itself never loads the web engine or an
// OpenGL driver, the helper ends with its window and with Kelbo, and a helper that dies is replaced. Windows
// chosen from a modal window's menus come in front of it and take the keyboard.
#include "KelboTrayX11.h"
#include "app/MainMenuBar.h"
#include "support/FakePlatform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenuBar>
#include <QStandardPaths>
#include <QWidget>
#include <csignal>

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

bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    // A zombie has ended; only its parent has yet to hear. The state follows the name, which may hold spaces.
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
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

    // Clicks the menu of that name in the window's menu bar, then its item of that name. Where they lie is
    // measured on the same menus in this process (same toolkit, style, fonts and texts).
    void chooseFromMenuBar(const QString& window, const QString& menuName, const QString& itemName)
    {
        ASSERT_FALSE(window.isEmpty());
        MainMenuBar::MenuBar* menus = MainMenuBar::MainMenuBar();
        QWidget host;
        QMenuBar* bar = menus->createMenuBar(&host);
        bar->resize(windowGeometry(window).width(), bar->sizeHint().height());
        QAction* title = menus->item(menuName);
        ASSERT_TRUE(title && title->menu());
        const QPoint at = bar->actionGeometry(title).center();
        const QStringList before = visibleKelboWindows();
        ASSERT_TRUE(run("xdotool",
                        { "mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                          "click", "1" }));
        const QString popup = waitForNewWindow(before);
        ASSERT_FALSE(popup.isEmpty()) << "the " << menuName.toStdString() << " menu opened";
        QMenu* menu = title->menu();
        menu->ensurePolished();
        menu->adjustSize();
        const QRect row = menu->actionGeometry(menus->item(itemName));
        ASSERT_EQ(windowGeometry(popup).height(), menu->sizeHint().height())
            << "the menu has the rows measured";
        ASSERT_TRUE(run("xdotool",
                        { "mousemove", "--window", popup, QString::number(windowGeometry(popup).width() / 2),
                          QString::number(row.center().y()), "click", "1" }));
        // Keys typed while the menu still holds the keyboard would go to it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleKelboWindows().contains(popup); }, kWait))
            << "the " << menuName.toStdString() << " menu closed once " << itemName.toStdString()
            << " was clicked";
    }
    // The preferences window, opened from the tray menu; it is modal while it is open.
    QString openPreferences()
    {
        chooseFromTrayMenu(6);
        return waitForKelboWindow("Preferences$");
    }
    // Waits until the window is the active one and so takes the keyboard.
    bool becomesActive(const QString& window) const
    {
        return QTest::qWaitFor([&] { return !window.isEmpty() && activeWindow() == window; }, kWait);
    }
    bool ends(qint64 pid) const
    {
        return QTest::qWaitFor([&] { return !processRuns(pid); }, kWait);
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

    // The page's text, selected and copied through the window's own Edit menu.
    QGuiApplication::clipboard()->clear();
    chooseFromMenuBar(window, "EditMenu", "EditSelectAll");
    if (HasFatalFailure())
        return;
    chooseFromMenuBar(window, "EditMenu", "EditCopy");
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(
        QTest::qWaitFor([] { return !QGuiApplication::clipboard()->text().trimmed().isEmpty(); }, kWait))
        << "the page's text on the clipboard";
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
