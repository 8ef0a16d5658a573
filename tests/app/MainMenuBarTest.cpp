/*
 * Tests the shared menu bar: its menus and items in order, their shortcuts and AutoEnabled flags,
 * localized texts, and Window items that follow the panel setting and the window's frame. It also
 * checks how the standard File and Edit items act on the focused control or the active window,
 * including a window's own slot taking over a choice and a shortcut acting without a menu opening.
 * The helpers name a menu's items, look items up, make a window active, and count clipboard
 * queries. MainMenuBar::MainMenuBar() returns the one shared bar that install() places in each
 * window.
 */
#include "app/MainMenuBar.h"

#include "AppFixture.h"
#include "app/AppTexts.h"
#include "prefs/Preferences.h"

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

using namespace apptest;

namespace {

// Lists each action's objectName, separators included, so the menu's full order is checked.
QStringList itemNames(const QMenu* menu)
{
    QStringList names;
    for (const QAction* a : menu->actions())
        names << a->objectName();
    return names;
}

QAction* item(const char* name)
{
    // Looks an item up by name in the shared bar.
    return MainMenuBar::MainMenuBar()->item(QString::fromLatin1(name));
}

// A window with a handler of its own for the Close item.
class WindowWithCloseHandler : public QWidget
{
    Q_OBJECT
public:
    // Counts the calls, so the test can see that choose reached this slot.
    int closeChosen = 0;
public slots:
    // ActiveWindowsOwnHandlerTakesTheChoice expects choose to call this slot in place of the
    // standard close.
    bool FileClose()
    {
        ++closeChosen;
        // Returning true lets choose report that the choice was handled.
        return true;
    }
};

// Clipboard contents that count every question about them and every read of them.
class CountingMimeData : public QMimeData
{
public:
    // These counters are mutable because the counting overrides are const.
    mutable int asks = 0;
    mutable int reads = 0;

    QStringList formats() const override
    {
        ++asks;
        return QMimeData::formats();
    }
    bool hasFormat(const QString& mimeType) const override
    {
        ++asks;
        return QMimeData::hasFormat(mimeType);
    }

protected:
    // Only actual reads of the data pass through here; questions about formats are counted as
    // asks.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        ++reads;
        return QMimeData::retrieveData(mimeType, type);
    }
};

void activate(QWidget* w)
{
    // The window is shown and marked active both in the application and in the window system.
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
}

} // namespace

TEST_F(AppTest, MenuBarIsBuiltOnceWithItsItemsInOrder)
{
    MainMenuBar::MenuBar* bar = MainMenuBar::MainMenuBar();
    // Each call returns the same bar.
    EXPECT_EQ(bar, MainMenuBar::MainMenuBar());
    ASSERT_EQ(bar->menus().size(), 4);
    const QStringList tops { "FileMenu", "EditMenu", "WindowMenu", "HelpMenu" };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar->menus().at(i)->objectName(), tops.at(i));
    EXPECT_EQ(itemNames(bar->menus().at(0)),
              QStringList({ "FileClose", "AppAbout", "FileSeparator1", "FileQuit" }));
    EXPECT_EQ(itemNames(bar->menus().at(1)),
              QStringList({ "EditUndo", "EditRedo", "EditSeparator1", "EditCut", "EditCopy", "EditPaste",
                            "EditClear", "EditSeparator2", "EditSelectAll" }));
    EXPECT_EQ(
        itemNames(bar->menus().at(2)),
        QStringList({ "WindowMinimize", "WindowZoom", "WindowSeparator1", "WindowBringAlltoFront",
                      "UntitledSeparator", "WindowShowScriptPanel", "WindowResetScriptPanelPosition" }));
    EXPECT_EQ(itemNames(bar->menus().at(3)), QStringList({ "HelpMenuHelp", "HelpChangeLog" }));

    // Delete has no shortcut.
    EXPECT_TRUE(item("EditClear")->shortcut().isEmpty());
    EXPECT_EQ(item("EditRedo")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(item("FileClose")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(item("FileQuit")->text(), "Quit");
    EXPECT_TRUE(item("WindowSeparator1")->isSeparator());
    // The reset item is not AutoEnabled; its state is set from the panel setting.
    EXPECT_FALSE(item("WindowResetScriptPanelPosition")->property("AutoEnabled").toBool());
    EXPECT_TRUE(item("WindowShowScriptPanel")->property("AutoEnabled").toBool());
    EXPECT_EQ(MainMenuBar::AppAbout(), item("AppAbout"));
}

TEST_F(AppTest, EveryWindowShowsTheSameMenus)
{
    QWidget a;
    // Only a has a layout, so install can put the bar into that layout's menu bar slot.
    new QVBoxLayout(&a);
    QWidget b;
    QMenuBar* barA = MainMenuBar::install(&a);
    QMenuBar* barB = MainMenuBar::install(&b);
    ASSERT_EQ(barA->actions().size(), 4);
    // Both windows share the same four actions.
    EXPECT_EQ(barA->actions(), barB->actions());
    EXPECT_EQ(a.layout()->menuBar(), barA);
}

TEST_F(AppTest, AboutAndWebsiteTextsFollowTheLanguageCode)
{
    struct Case {
        QString code;
        bool japanese;
    };
    // Only the two letters ja, in any case, select Japanese. The codes ja_JP and jp both fall back
    // to English.
    const Case cases[] = { { "ja", true },  { "JA", true }, { "Ja", true },     { "jA", true },
                           { "en", false }, { "", false },  { "ja_JP", false }, { "jp", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(AppTexts::aboutText(c.code, "Kelbo"), c.japanese ? "Kelboについて" : "About Kelbo");
        EXPECT_EQ(AppTexts::websiteText(c.code), c.japanese ? "ウェブサイト" : "Website");
        EXPECT_EQ(AppTexts::restartText(c.code), c.japanese ? "再起動" : "Restart");
    }
}

TEST_F(AppTest, MenuLocalTextUsesTheInterfaceLanguage)
{
    const QString name = AppTexts::applicationFileName();
    QLocale::setDefault(QLocale(QLocale::English));
    // setMenuLocalText reads the default locale each time it is called.
    App::instance().setMenuLocalText();
    EXPECT_EQ(MainMenuBar::AppAbout()->text(), "About " + name);
    EXPECT_EQ(MainMenuBar::HelpMenuHelp()->text(), "Website");
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    App::instance().setMenuLocalText();
    EXPECT_EQ(MainMenuBar::AppAbout()->text(), name + "について");
    EXPECT_EQ(MainMenuBar::HelpMenuHelp()->text(), "ウェブサイト");
    // The English texts are restored for later tests.
    QLocale::setDefault(QLocale(QLocale::English));
    App::instance().setMenuLocalText();
}

TEST_F(AppTest, WindowMenuFollowsTheHiddenPanelSetting)
{
    Preferences::pIsHidePanel = true;
    // updateMenuStates reads the preference again on every call.
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_EQ(MainMenuBar::WindowShowScriptPanel()->text(), "Show Script Panel");
    EXPECT_FALSE(MainMenuBar::WindowResetScriptPanelPosition()->isEnabled());
    Preferences::pIsHidePanel = false;
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_EQ(MainMenuBar::WindowShowScriptPanel()->text(), "Hide Script Panel");
    EXPECT_TRUE(MainMenuBar::WindowResetScriptPanelPosition()->isEnabled());
}

TEST_F(AppTest, ResetDoesNothingWhileThePanelIsHidden)
{
    Preferences::pIsHidePanel = true;
    // Whatever the item's state, the handler checks the setting itself.
    MainMenuBar::WindowResetScriptPanelPosition()->setEnabled(true);
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("WindowResetScriptPanelPosition"));
    // No activation happened, so the handler did nothing.
    EXPECT_EQ(desktop().activations, 0);
    // The preference is reset for later tests.
    Preferences::pIsHidePanel = false;
}

TEST_F(AppTest, WebsiteOpensTheHomePageOverHttpsWithoutActivation)
{
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("HelpMenuHelp"));
    ASSERT_EQ(desktop().openedUrls.size(), 1);
    const QUrl url(desktop().openedUrls.first());
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.path(), "/kelbo/");
    EXPECT_EQ(desktop().activations, 0);
}

TEST_F(AppTest, StandardItemsActOnTheFocusedControlOrActiveWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    activate(&window);
    // Focus is awaited because the Edit items act on the focused widget.
    edit->setFocus();
    KTRY_VERIFY(QApplication::focusWidget() == edit);

    MainMenuBar::MenuBar* bar = MainMenuBar::MainMenuBar();
    bar->updateMenuStates();
    EXPECT_FALSE(item("EditUndo")->isEnabled()) << "nothing typed yet";
    EXPECT_FALSE(item("EditRedo")->isEnabled());
    EXPECT_TRUE(item("EditSelectAll")->isEnabled());
    EXPECT_TRUE(item("FileClose")->isEnabled());

    QTest::keyClicks(edit, "abc");
    bar->updateMenuStates();
    EXPECT_TRUE(item("EditUndo")->isEnabled());
    EXPECT_TRUE(bar->choose("EditUndo"));
    // One undo removes all three typed letters.
    EXPECT_EQ(edit->text(), "");
    bar->updateMenuStates();
    EXPECT_TRUE(item("EditRedo")->isEnabled());
    EXPECT_TRUE(bar->choose("EditRedo"));
    EXPECT_EQ(edit->text(), "abc");

    EXPECT_TRUE(bar->choose("EditSelectAll"));
    EXPECT_EQ(edit->selectedText(), "abc");
    // Clear deletes the selected text.
    EXPECT_TRUE(bar->choose("EditClear"));
    EXPECT_EQ(edit->text(), "");

    // A read-only field turns Undo and Redo off even though it has history.
    edit->setReadOnly(true);
    bar->updateMenuStates();
    EXPECT_FALSE(item("EditUndo")->isEnabled()) << "a read-only field answers no undo";
    EXPECT_FALSE(item("EditRedo")->isEnabled());

    EXPECT_TRUE(bar->choose("FileClose"));
    // FileClose closes the active window, which hides it.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AppTest, WindowItemsFollowTheWindowsChrome)
{
    // These flags leave the window with only a title bar, no close or minimize button, and its
    // fixed size makes it impossible to resize.
    QWidget fixed(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    fixed.setFixedSize(200, 100);
    activate(&fixed);
    KTRY_VERIFY(QApplication::activeWindow() == &fixed);
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_FALSE(item("FileClose")->isEnabled()) << "no close button";
    EXPECT_FALSE(item("WindowZoom")->isEnabled()) << "not resizable";
    EXPECT_FALSE(item("WindowMinimize")->isEnabled());
    EXPECT_TRUE(item("WindowBringAlltoFront")->isEnabled());

    QWidget plain;
    plain.resize(200, 100);
    activate(&plain);
    KTRY_VERIFY(QApplication::activeWindow() == &plain);
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_TRUE(item("FileClose")->isEnabled());
    EXPECT_TRUE(item("WindowZoom")->isEnabled());
    EXPECT_TRUE(item("WindowMinimize")->isEnabled());
}

TEST_F(AppTest, NoWindowDisablesTheWindowItems)
{
    // With no active window, the window items and the focus-based items are all off.
    QApplication::setActiveWindow(nullptr);
    MainMenuBar::MainMenuBar()->updateMenuStates();
    EXPECT_FALSE(item("FileClose")->isEnabled());
    EXPECT_FALSE(item("EditUndo")->isEnabled());
    // choose returns false when the chosen item has nothing to act on.
    EXPECT_FALSE(MainMenuBar::MainMenuBar()->choose("FileClose"));
}

TEST_F(AppTest, ActiveWindowsOwnHandlerTakesTheChoice)
{
    WindowWithCloseHandler window;
    activate(&window);
    KTRY_VERIFY(QApplication::activeWindow() == &window);
    EXPECT_TRUE(MainMenuBar::MainMenuBar()->choose("FileClose"));
    EXPECT_EQ(window.closeChosen, 1);
    // The standard action would have hidden the window.
    EXPECT_TRUE(window.isVisible()) << "the window's handler replaces the standard action";
}

// A large clipboard, or one whose owner is slow to answer, costs nothing while the user moves about: Paste
// asks only whether text is there, and only when a menu opens.
TEST_F(AppTest, PasteAsksWhetherTheClipboardHoldsTextOnlyAsAMenuOpens)
{
    // setMimeData takes ownership of the data, so it is not deleted here.
    auto* clipboard = new CountingMimeData;
    // 1 << 20 gives 1048576 characters of text.
    clipboard->setText(QString(1 << 20, QLatin1Char('x')));
    QApplication::clipboard()->setMimeData(clipboard);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    activate(&window);
    first->setFocus();
    KTRY_VERIFY(QApplication::focusWidget() == first);
    // The counts are reset after setting up, so only the focus moves below are counted.
    clipboard->asks = clipboard->reads = 0;
    for (int i = 0; i < 3; ++i) {
        second->setFocus();
        first->setFocus();
    }
    EXPECT_EQ(clipboard->asks + clipboard->reads, 0) << "moving the focus asks nothing of the clipboard";

    QMenu* edit = MainMenuBar::MainMenuBar()->menus().at(1);
    // Emitting aboutToShow stands for the Edit menu opening.
    emit edit->aboutToShow();
    EXPECT_TRUE(item("EditPaste")->isEnabled());
    EXPECT_EQ(clipboard->reads, 0) << "the Edit menu asks only whether text is there";
    // After clearing, the next opening finds no text and turns Paste off.
    QApplication::clipboard()->clear();
    emit edit->aboutToShow();
    EXPECT_FALSE(item("EditPaste")->isEnabled());
}

// The items' keys act on the window in front as its menu would, though no menu opened since it came forward.
TEST_F(AppTest, AnItemsKeyFollowsTheWindowInFrontWithoutAMenuOpening)
{
    QWidget fixed(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    new QVBoxLayout(&fixed);
    MainMenuBar::install(&fixed);
    activate(&fixed);
    KTRY_VERIFY(QApplication::activeWindow() == &fixed);
    // A menu opens once while the frameless window is in front, leaving Close off.
    emit MainMenuBar::MainMenuBar()->menus().at(0)->aboutToShow();
    ASSERT_FALSE(item("FileClose")->isEnabled()) << "no close button";

    QWidget plain;
    new QVBoxLayout(&plain);
    MainMenuBar::install(&plain);
    activate(&plain);
    KTRY_VERIFY(QApplication::activeWindow() == &plain);
    // Ctrl+W comes with no menu opened since plain came forward, yet Close should act on plain.
    QTest::keyClick(&plain, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(plain.isVisible()) << "Close acted on the window in front";
    EXPECT_TRUE(fixed.isVisible());
}

#include "MainMenuBarTest.moc"
