/*
 * Tests the Dock menu the application builds on each request: its entries, tags and enabled states
 * under each panel setting, how setDockMenu retitles it, and what the Website, Restart and About
 * entries do. The fixture calls makeDockMenu before each test and clears the hidden-panel
 * preference afterwards, so no test leaks that setting into another. desktop() records the menu
 * requests, opened addresses and applications, and activations, which the tests read back.
 */
#include "AppFixture.h"
#include "app/AppTexts.h"
#include "app/MyApplicationDelegate.h"
#include "app/MyCocoaMenuItemMBS.h"
#include "common/Errors.h"
#include "prefs/Preferences.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

using namespace apptest;

namespace {

struct Entry {
    QString title; // empty for a separator
    // Read from the action's data; 0 where none is set, since an empty QVariant converts to 0.
    int tag;
    bool enabled;
};

// Builds one Entry per action, in menu order, giving separators an empty title.
QList<Entry> entries(QMenu* menu)
{
    QList<Entry> list;
    for (QAction* a : menu->actions())
        list.append({ a->isSeparator() ? QString() : a->text(), a->data().toInt(), a->isEnabled() });
    return list;
}

class DockMenuTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Each test starts with the Dock menu set up before anything requests it.
        App::instance().makeDockMenu();
    }
    void TearDown() override
    {
        // The preference is global, so it is reset here even when a test fails partway through.
        Preferences::pIsHidePanel = false;
        AppTest::TearDown();
    }
};

} // namespace

TEST_F(DockMenuTest, EntriesTagsAndStatesFollowTheHiddenPanel)
{
    // The About entry's title is built from the application's file name, so the expected text is
    // computed the same way.
    const QString about = AppTexts::aboutText("en", AppTexts::applicationFileName());
    for (const bool hidden : { true, false }) {
        SCOPED_TRACE(hidden);
        Preferences::pIsHidePanel = hidden;
        QMenu* menu = desktop().requestDockMenu();
        ASSERT_TRUE(menu);
        const QList<Entry> got = entries(menu);
        // Only these rows carry a tag; the other expected rows carry 0.
        const QList<Entry> want { { hidden ? "Show Script Panel" : "Hide Script Panel", 0, true },
                                  { "Reset Script Panel Position", 3, !hidden },
                                  { "", 0, true },
                                  { "Preferences…", 1, true },
                                  { "Keyboard Shortcut…", 2, true },
                                  { "", 0, true },
                                  { about, 4, true },
                                  { "Website", 5, true },
                                  { "Change Log", 6, true },
                                  { "", 0, true },
                                  { "Restart", 7, true },
                                  // what the Dock itself adds
                                  { "", 0, true },
                                  { "Quit", 0, true } };
        ASSERT_EQ(got.size(), want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].title, want[i].title);
            EXPECT_EQ(got[i].tag, want[i].tag);
            // The enabled state is compared only for titled entries; separators are skipped.
            if (!want[i].title.isEmpty()) {
                EXPECT_EQ(got[i].enabled, want[i].enabled);
            }
        }
        // The want list holds 13 rows; without the Dock's own separator and Quit, 11 remain.
        EXPECT_EQ(App::instance().m->items.size(), 11) << "the Dock's Quit is no entry of the application's";
    }
}

TEST_F(DockMenuTest, SetDockMenuRetitlesOnlyTheShowHideEntry)
{
    Preferences::pIsHidePanel = true;
    // With no menu requested yet, there is nothing to retitle.
    App::instance().setDockMenu(); // before any request: nothing to retitle
    EXPECT_TRUE(App::instance().m->items.isEmpty());

    QMenu* menu = desktop().requestDockMenu();
    Preferences::pIsHidePanel = false;
    App::instance().setDockMenu();
    // Only the first entry's text follows the new setting.
    EXPECT_EQ(menu->actions().at(0)->text(), "Hide Script Panel");
    EXPECT_FALSE(menu->actions().at(1)->isEnabled()) << "the reset entry keeps the state it was built with";
}

TEST_F(DockMenuTest, WebsiteEntryOpensTheHomePageAndActivatesNothing)
{
    QMenu* menu = desktop().requestDockMenu();
    // Index 7 is Website: the separators sit at 2, 5 and 9.
    menu->actions().at(7)->trigger();
    ASSERT_EQ(desktop().openedUrls.size(), 1);
    EXPECT_TRUE(desktop().openedUrls.first().startsWith("https://"));
    EXPECT_EQ(desktop().activations, 0);
}

TEST_F(DockMenuTest, RestartOpensTheCompanionInTheBackgroundOrNothing)
{
    QTemporaryDir resources;
    // The resources folder starts empty, so restart.app is missing.
    desktop().resources = resources.path();
    QMenu* menu = desktop().requestDockMenu();
    // Index 10 is Restart.
    menu->actions().at(10)->trigger();
    EXPECT_TRUE(desktop().openedApplications.isEmpty()) << "a missing companion is ignored";

    // An empty file named restart.app is enough for the entry to open it.
    QFile companion(QDir(resources.path()).filePath("restart.app"));
    ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
    companion.close();
    menu->actions().at(10)->trigger();
    EXPECT_EQ(desktop().openedApplications, QStringList { companion.fileName() });
    EXPECT_EQ(desktop().activations, 0);
    EXPECT_FALSE(App::instance().isQuitting()) << "Kelbo does not quit by itself";

    // When the opening fails, Restart throws IOException instead of failing silently.
    desktop().openSucceeds = false;
    EXPECT_THROW(App::instance().Restart(), IOException);
}

TEST_F(DockMenuTest, AboutEntryBringsKelboForwardAndShowsTheAboutPanel)
{
    QMenu* menu = desktop().requestDockMenu();
    // Index 6 is the About entry.
    menu->actions().at(6)->trigger();
    EXPECT_EQ(desktop().activations, 1);
    QWidget* about = nullptr;
    // The About panel is looked up as a visible top-level widget named AboutWindow.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "AboutWindow" && w->isVisible())
            about = w;
    ASSERT_TRUE(about);
    EXPECT_TRUE(static_cast<QMessageBox*>(about)->informativeText().contains("3.8.0 (182)"));
}

TEST_F(DockMenuTest, ANewRequestBuildsANewMenu)
{
    QMenu* first = desktop().requestDockMenu();
    QPointer<QMenu> firstGuard(first);
    QMenu* second = desktop().requestDockMenu();
    EXPECT_NE(first, second);
    EXPECT_EQ(App::instance().m->m, second);
    // The previous menu is released through deleteLater; flushing DeferredDelete makes its guard
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstGuard.isNull()) << "the previous menu is released";
}
