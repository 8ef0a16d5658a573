// Kelbo's side of the change log's helper process, against a stand-in helper: a script in the place of
// Kelbo's program that says the lines it is given and writes down what it hears until its input closes.
#include "app/ChangeLogHelper.h"

#include "AppFixture.h"
#include "app/AppTexts.h"
#include "app/ChangeLogChannel.h"
#include "app/MainMenuBar.h"
#include "prefs/Preferences.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <csignal>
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
        Preferences::pIsHidePanel = false;
    }
    void TearDown() override
    {
        ChangeLogHelper::End();
        AppTest::TearDown();
    }
    // The stand-in helper says these lines, then writes down what it hears.
    void placeHelper(const QByteArray& says)
    {
        QFile script(ChangeLogHelper::program());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n[ \"$1\" = \"" + QByteArray(ChangeLogChannel::kHelperArgument)
                     + "\" ] || exit 2\nprintf '" + says + "'\nexec cat > '" + heard.toUtf8() + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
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
};

// Change Log starts one helper; chosen again, it brings that one's window forward. The lines the helper
// passes on act on Kelbo as the items do; unknown ones are ignored; asked for the menu state, Kelbo tells
// it. Kelbo ending the helper closes its input, and it ends.
TEST_F(ChangeLogHelperTest, OneHelperWhoseItemsActOnKelbo)
{
    placeHelper("Bogus\\nAppAbout\\nappabout\\nHelpMenuHelp\\nMenuState\\n");
    ASSERT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpChangeLog"));
    KTRY_VERIFY(ChangeLogHelper::processId() > 0);
    const qint64 pid = ChangeLogHelper::processId();
    KTRY_VERIFY(about() != nullptr);
    KTRY_COMPARE(desktop().openedUrls, QStringList { AppTexts::homePageUrl() });
    EXPECT_EQ(desktop().activations, 1) << "About brought Kelbo forward, Change Log did not";
    KTRY_COMPARE(whatItHeard(), QByteArray("panel-shown\npanel-shown\n"));

    Preferences::pIsHidePanel = true;
    ASSERT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpChangeLog"));
    EXPECT_EQ(ChangeLogHelper::processId(), pid) << "the same helper";
    ChangeLogHelper::End();
    EXPECT_EQ(ChangeLogHelper::processId(), 0);
    EXPECT_EQ(whatItHeard(), "panel-shown\npanel-shown\npanel-hidden\nshow\n");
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
