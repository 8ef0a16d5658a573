// The change log's helper process, its menus joined to a Kelbo played by the test: what the menus pass on,
// and what they show of what Kelbo tells them. A program of its own: the helper's menus are not Kelbo's.
// Nothing here loads the web engine, so the suites are named apart from the change-log window's tests,
// which run without leak checks.
#include "app/ChangeLogProcess.h"

#include "app/App.h"
#include "app/ChangeLogChannel.h"
#include "app/MainMenuBar.h"
#include "common/Localized.h"
#include "platform/ParentChannel.h"
#include "support/FakePlatform.h"

#include <QAction>
#include <QLoggingCategory>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class KelboEnd : public ParentChannel
{
public:
    bool write(const QByteArray& data) override
    {
        written += data;
        return true;
    }
    void say(const QByteArray& data) { emit received(data); }

    QByteArray written;
};

class HelperMenusTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        kelbotest::installFakePlatform();
        ChangeLogProcess::attach(App::instance(), *kelbo);
    }
    static void TearDownTestSuite() { delete kelbo; }
    void SetUp() override { kelbo->written.clear(); }

    static QString showItemText() { return MainMenuBar::WindowShowScriptPanel()->text(); }
    static bool resetEnabled() { return MainMenuBar::WindowResetScriptPanelPosition()->isEnabled(); }

    static inline KelboEnd* kelbo = new KelboEnd;
};

// Every item that acts on the application reaches Kelbo as its name, in a window of the helper as well:
// Bring All to Front is also a standard item, and the helper's own windows are not the ones it is for.
TEST_F(HelperMenusTest, TheApplicationsItemsGoToKelbo)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    for (const QByteArray& name : ChangeLogChannel::applicationItems()) {
        SCOPED_TRACE(name.toStdString());
        kelbo->written.clear();
        EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose(QString::fromLatin1(name)));
        EXPECT_EQ(kelbo->written, name + '\n');
    }
    kelbo->written.clear();
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("WindowMinimize"));
    EXPECT_EQ(kelbo->written, "") << "the window's own items stay in the helper";
}

// A menu opening neither asks Kelbo nor waits for it: it shows the state Kelbo told last, which Kelbo tells
// whenever it changes. Lines it does not know change nothing.
TEST_F(HelperMenusTest, MenusShowTheStateKelboToldLastWithoutAsking)
{
    kelbo->say("panel-shown\n");
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_EQ(showItemText(), Localized::kHideScriptPanel());
    EXPECT_TRUE(resetEnabled());

    kelbo->say("panel-hid");
    kelbo->say("den\nMenuState\npanel-shown-not\n\n");
    EXPECT_EQ(showItemText(), Localized::kShowScriptPanel());
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_EQ(showItemText(), Localized::kShowScriptPanel()) << "a menu opening keeps what was told";
    EXPECT_FALSE(resetEnabled());
    EXPECT_EQ(kelbo->written, "") << "the menus asked Kelbo";

    kelbo->say("panel-shown\n");
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_EQ(showItemText(), Localized::kHideScriptPanel());
    EXPECT_EQ(kelbo->written, "");
}

// The engine's description of its start-up stays quiet; its warnings, and the page's messages, do not.
TEST(HelperToolkitTest, TheEnginesStartUpDescriptionIsQuietItsWarningsAreNot)
{
    ChangeLogProcess::prepareToolkit();
    const QLoggingCategory engine("qt.webenginecontext");
    EXPECT_FALSE(engine.isInfoEnabled());
    EXPECT_TRUE(engine.isWarningEnabled());
    EXPECT_TRUE(engine.isCriticalEnabled());
    EXPECT_TRUE(QLoggingCategory("js").isWarningEnabled());
}

} // namespace
