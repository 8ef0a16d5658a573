// Kelbo's side of the change log's helper process, against a stand-in helper: a script in the place of
// Kelbo's program that says the lines it is given and writes down what it hears until its input closes.
#include "app/ChangeLogHelper.h"

#include "AppFixture.h"
#include "app/AppTexts.h"
#include "app/ChangeLogChannel.h"
#include "app/MainMenuBar.h"
#include "prefs/Preferences.h"
#include "support/TestTimeouts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <optional>

using namespace apptest;

namespace {

using ChangeLogChannel::LineReader;

TEST(ChangeLogChannelTest, LinesAreSplitWhereverTheyArriveAndOverLongOnesDropped)
{
    const QByteArray longest(LineReader::kMaxLine, 'x');
    const QByteArray tooLong(LineReader::kMaxLine + 1, 'x');
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QList<QByteArray> lines;
    };
    const Case cases[] = {
        { "whole lines", { "show\nraise\n" }, { "show", "raise" } },
        { "split anywhere", { "sh", "ow\nra", "ise", "\n" }, { "show", "raise" } },
        { "an unfinished line waits", { "show\nrai" }, { "show" } },
        { "empty lines", { "\n\nshow\n" }, { "", "", "show" } },
        { "the longest line", { longest + "\n" }, { longest } },
        { "one byte more is dropped whole", { tooLong + "\nshow\n" }, { "show" } },
        { "dropped across chunks", { tooLong.left(40), tooLong.mid(40) + "AppAbout\nshow\n" }, { "show" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineReader reader;
        QList<QByteArray> lines;
        for (const QByteArray& chunk : c.chunks)
            lines += reader.feed(chunk);
        EXPECT_EQ(lines, c.lines);
    }
}

// The state letter of a process ('T' stopped, 'Z' ended but not yet reaped); none when it is gone.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    return text.at(text.lastIndexOf(')') + 2);
}

class ChangeLogHelperTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(bundle.isValid());
        QDir(bundle.path()).mkpath("Kelbo.app/Contents/MacOS");
        desktop().resources = bundle.filePath("Kelbo.app/Contents/Resources");
        heard = bundle.filePath("heard");
        ended = bundle.filePath("ended");
        Preferences::pIsHidePanel = false;
    }
    void TearDown() override
    {
        ChangeLogHelper::End();
        AppTest::TearDown();
    }
    // The stand-in helper says these lines, then writes down what it hears until its input closes, and then
    // that it saw its input close. One process, the shell alone: stopping it stops it all.
    void placeHelper(const QByteArray& says)
    {
        QFile script(ChangeLogHelper::program());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n[ \"$1\" = \"" + QByteArray(ChangeLogChannel::kHelperArgument)
                     + "\" ] || exit 2\nprintf '" + says
                     + "'\nwhile IFS= read -r line; do printf '%s\\n' \"$line\"; done > '" + heard.toUtf8()
                     + "'\necho > '" + ended.toUtf8() + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    bool sawItsInputClose() const { return QFileInfo::exists(ended); }
    // A helper shown, that has heard the panel's state, then stopped (SIGSTOP): it reads nothing more.
    void showAStoppedHelper(qint64& pid)
    {
        placeHelper("");
        ChangeLogHelper::Show();
        KTRY_COMPARE(whatItHeard(), QByteArray("panel-shown\n"));
        pid = ChangeLogHelper::processId();
        ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
        KTRY_COMPARE(processState(pid), 'T');
    }
    QByteArray whatItHeard() const
    {
        QFile file(heard);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QMessageBox* about()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "AboutWindow" && w->isVisible())
                return qobject_cast<QMessageBox*>(w);
        return nullptr;
    }

    QTemporaryDir bundle;
    QString heard;
    QString ended;
};

// Change Log starts one helper; chosen again, it brings that one's window forward. The lines the helper
// passes on act on Kelbo as the items do; unknown ones are ignored. Kelbo tells the menu state as the
// helper starts and whenever it changes, unasked. Kelbo ending the helper closes its input, and it ends.
TEST_F(ChangeLogHelperTest, OneHelperWhoseItemsActOnKelbo)
{
    placeHelper("Bogus\\nAppAbout\\nappabout\\nHelpMenuHelp\\nMenuState\\n");
    ASSERT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpChangeLog"));
    KTRY_VERIFY(ChangeLogHelper::processId() > 0);
    const qint64 pid = ChangeLogHelper::processId();
    KTRY_VERIFY(about() != nullptr);
    KTRY_COMPARE(desktop().openedUrls, QStringList { AppTexts::homePageUrl() });
    EXPECT_EQ(desktop().activations, 1) << "About brought Kelbo forward, Change Log did not";
    KTRY_COMPARE(whatItHeard(), QByteArray("panel-shown\n"));

    Preferences::pIsHidePanel = true;
    // Told as it changed, unasked.
    KTRY_COMPARE(whatItHeard(), QByteArray("panel-shown\npanel-hidden\n"));
    Preferences::pIsHidePanel = false;
    ASSERT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpChangeLog"));
    EXPECT_EQ(ChangeLogHelper::processId(), pid) << "the same helper";
    KTRY_COMPARE(whatItHeard(), QByteArray("panel-shown\npanel-hidden\npanel-shown\nshow\n"));
    ChangeLogHelper::End();
    EXPECT_EQ(ChangeLogHelper::processId(), 0);
    KTRY_VERIFY(sawItsInputClose());
    EXPECT_EQ(whatItHeard(), "panel-shown\npanel-hidden\npanel-shown\nshow\n");
}

// Waits without handling events, so that no timer of Kelbo's runs meanwhile; false when it timed out.
bool waitWithoutEvents(const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(kelbotest::scaledTimeout(10000));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

bool processExists(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// Ending closes the helper's input at once: a helper that answers ends by itself before Kelbo has handled a
// single event more, and so before anything could kill it.
TEST_F(ChangeLogHelperTest, EndingClosesTheHelpersInputAtOnce)
{
    placeHelper("");
    ChangeLogHelper::Show();
    KTRY_COMPARE(whatItHeard(), QByteArray("panel-shown\n"));
    const qint64 pid = ChangeLogHelper::processId();
    ChangeLogHelper::End();
    EXPECT_EQ(ChangeLogHelper::processId(), 0);
    EXPECT_TRUE(waitWithoutEvents([&] { return sawItsInputClose(); })) << "its input still open";
    KTRY_VERIFY(!processExists(pid));
}

// A helper that does not answer (stopped here) holds nothing: End returns without waiting for it, and it is
// killed once its grace has passed.
TEST_F(ChangeLogHelperTest, AHelperThatDoesNotAnswerIsKilledWithoutBeingWaitedFor)
{
    qint64 pid = 0;
    showAStoppedHelper(pid);
    if (HasFatalFailure())
        return;
    ChangeLogHelper::End();
    EXPECT_EQ(ChangeLogHelper::processId(), 0);
    EXPECT_EQ(processState(pid), 'T') << "End waited for the helper and killed it";
    KTRY_VERIFY(!processExists(pid));
    EXPECT_FALSE(sawItsInputClose()) << "it never ran again: it was killed";
}

// Kelbo's quit ends the helper: the close handler closes its input.
TEST_F(ChangeLogHelperTest, KelbosCloseHandlerEndsTheHelper)
{
    placeHelper("");
    ChangeLogHelper::Show();
    KTRY_COMPARE(whatItHeard(), QByteArray("panel-shown\n"));
    App::instance().Event_Close();
    EXPECT_EQ(ChangeLogHelper::processId(), 0);
    KTRY_VERIFY(sawItsInputClose());
}

// A helper that does not read while the state keeps changing has at most one state line waiting for it;
// once it reads, it hears the state as it is.
TEST_F(ChangeLogHelperTest, AtMostOneStateLineWaitsForTheHelper)
{
    qint64 pid = 0;
    showAStoppedHelper(pid);
    if (HasFatalFailure())
        return;
    // Far more changes than the pipe to the helper holds lines.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const int capacity = ::fcntl(pipe[0], F_GETPIPE_SZ);
    ::close(pipe[0]);
    ::close(pipe[1]);
    ASSERT_GT(capacity, 0);
    const int changes = 4 * capacity / int(sizeof "panel-shown");
    for (int i = 0; i < changes; ++i) {
        Preferences::pIsHidePanel = !Preferences::pIsHidePanel;
        QCoreApplication::processEvents();
    }
    Preferences::pIsHidePanel = true;
    QCoreApplication::processEvents();
    ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
    ChangeLogHelper::Show();
    KTRY_VERIFY(whatItHeard().endsWith("panel-hidden\nshow\n"));
    EXPECT_LT(whatItHeard().count('\n'), changes / 2) << "every change waited for the helper";
}

// Only the items the helper's menus pass on act on Kelbo: any other item name the helper writes does
// nothing here.
TEST_F(ChangeLogHelperTest, OnlyTheApplicationsItemsActOnKelbo)
{
    placeHelper("FileClose\\nWindowMinimize\\nEditSelectAll\\nEditClear\\nAppAbout\\n");
    QWidget window;
    auto* edit = new QLineEdit("typed", &window);
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    KTRY_VERIFY(QApplication::activeWindow() == &window);
    ChangeLogHelper::Show();
    KTRY_VERIFY(about() != nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(edit->text(), "typed");
    EXPECT_FALSE(edit->hasSelectedText());
}

// A helper that died, however, is replaced by the next Change Log.
TEST_F(ChangeLogHelperTest, AHelperThatDiedIsReplaced)
{
    placeHelper("");
    ChangeLogHelper::Show();
    KTRY_VERIFY(ChangeLogHelper::processId() > 0);
    const qint64 first = ChangeLogHelper::processId();
    ::kill(pid_t(first), SIGKILL);
    KTRY_COMPARE(ChangeLogHelper::processId(), 0);
    ChangeLogHelper::Show();
    KTRY_VERIFY(ChangeLogHelper::processId() > 0);
    EXPECT_NE(ChangeLogHelper::processId(), first);
}

// Whether this process has mapped a file whose path holds the name; nullopt where that can't be told.
std::optional<bool> mapped(const QByteArray& name)
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return std::nullopt;
    return maps.readAll().contains(name);
}

// Kelbo's own process never loads the web view, whatever opens the change log.
TEST_F(ChangeLogHelperTest, KelboNeverLoadsTheWebView)
{
    const std::optional<bool> before = mapped("KelboWebView");
    if (!before)
        GTEST_SKIP() << "the process's mappings can't be read here";
    if (*before)
        GTEST_SKIP() << "an earlier test in this process opened the change-log window itself";
    placeHelper("");
    App::instance().Event_Open();
    ASSERT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpChangeLog"));
    KTRY_VERIFY(ChangeLogHelper::processId() > 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(*mapped("KelboWebView"));
}

} // namespace
