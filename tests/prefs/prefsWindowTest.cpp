/*
 * Tests the preferences window: opening it from the Preferences variables, its layout and focus
 * order, the folder chooser, and each way of closing it. SetUp loads the defaults with no file.
 * Each test then edits variables, opens the window through prefsWindow::instance(), and acts on it
 * by click, key or direct call. Afterwards it checks the variables, the settings file, the App
 * window flags and what the fake workspace and script host recorded. Only Save writes the file;
 * Cancel, Escape and the close box still record the window's position. whenModal is set up before
 * any action that opens a modal dialog.
 */
#include "prefs/prefsWindow.h"

#include "PrefsFixture.h"
#include "app/App.h"
#include "common/AliasConvert.h"
#include "common/FolderItem.h"
#include "common/General.h"
#include "support/AppleScriptText.h"
#include "support/FakeScriptHost.h"
#include "support/FakeWorkspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kelbotest;
namespace P = Preferences;

namespace {

// Check boxes and radio buttons take clicks on their indicator and text, not on the blank beyond.
const QPoint kOnIndicator(8, 10);

// Runs fn on the modal dialog of type T as soon as it is up (checked every few milliseconds, for
// at most five seconds).
template<typename T>
void whenModal(std::function<void(T*)> fn)
{
    // The timer has no parent and removes itself with deleteLater on either outcome, so it
    // outlives this function and fires inside the modal loop that starts later.
    auto* timer = new QTimer;
    // The five seconds count from the call to whenModal, not from when the dialog opens.
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, fn] {
        // activeModalWidget returns the dialog only while its modal loop runs, so fn acts from
        // inside that loop. The caller's blocking call returns once fn has closed the dialog.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fn(dialog);
        } else if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            // The failure is non-fatal, so the test goes on to its own checks.
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    // It polls every 5 ms, which is at most a thousand checks within the five seconds.
    timer->start(5);
}

class PrefsWindowTest : public PrefsFixture
{
protected:
    void SetUp() override
    {
        PrefsFixture::SetUp();
        App& app = App::instance();
        // App is a single instance that outlives each test, so its window flags are cleared first.
        app.IsShowPrefsWindow = app.IsShowSetting = app.IsShowShortcutWindow = false;
        // With no settings file, this creates the store and applies the defaults, so every test
        // starts from them.
        P::Raed();
        // A real folder the chooser can register.
        ASSERT_TRUE(QDir().mkpath(folderPath()));
    }

    void TearDown() override
    {
        // window is a QPointer, which turns null once the window is deleted on close. Only a
        // window still open is deleted here, and that happens before the store is dropped.
        if (window)
            delete window.data();
        PrefsFixture::TearDown();
    }

    QString folderPath() const { return supportDir.filePath("My Scripts"); }

    prefsWindow* open()
    {
        // instance() hands back the current window and makes one when there is none.
        window = prefsWindow::instance();
        window->show();
        return window;
    }

    void closeByCloseBox()
    {
        window->close();
        // The check requires the close to have deleted the window.
        KTRY_VERIFY(window.isNull());
    }

    QPointer<prefsWindow> window;
};

TEST_F(PrefsWindowTest, OpensFromTheVariables)
{
    struct Case {
        qint64 size;
        bool flags[5];
        bool singleClick;
        qint64 mode;
        int sizeIndex;
    };
    // Font sizes map to pop-up rows as size + 1: -1 is row 0 (Extra Large), 1 is row 2 (Medium)
    // and 3 is row 4 (Smallest). The five flags go to CheckBox2, 3, 4, 6 and 8 in that order, and
    // singleClick picks row 1 of PopupClick.
    const Case cases[] = {
        { 1, { true, false, true, false, true }, false, 2, 2 },
        { -1, { false, true, false, true, false }, true, 0, 0 },
        { 3, { true, true, true, true, true }, false, 1, 4 },
    };
    for (const Case& c : cases) {
        P::pPanelFontSize = c.size;
        P::pIsHierarchical = c.flags[0];
        P::pShowIcon = c.flags[1];
        P::pShowNameExt = c.flags[2];
        P::pShowHotkey = c.flags[3];
        P::pIsSetFinderLabelColor = c.flags[4];
        P::pIsSingleClick = c.singleClick;
        P::pDisplayMode = c.mode;
        P::pPrefsWinLeft = 40;
        P::pPrefsWinTop = 60;
        open();
        // Opening sets both App flags.
        EXPECT_TRUE(App::instance().IsShowPrefsWindow);
        EXPECT_TRUE(App::instance().IsShowSetting);
        EXPECT_EQ(window->PopupSize->currentIndex(), c.sizeIndex);
        EXPECT_EQ(window->PopupSize->currentText(),
                  (QStringList { "Extra Large", "Large", "Medium", "Small", "Smallest" }[c.sizeIndex]));
        EXPECT_EQ(window->CheckBox2->isChecked(), c.flags[0]);
        EXPECT_EQ(window->CheckBox3->isChecked(), c.flags[1]);
        EXPECT_EQ(window->CheckBox4->isChecked(), c.flags[2]);
        EXPECT_EQ(window->CheckBox6->isChecked(), c.flags[3]);
        EXPECT_EQ(window->CheckBox8->isChecked(), c.flags[4]);
        EXPECT_EQ(window->PopupClick->currentIndex(), c.singleClick ? 1 : 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(window->DisplayRadioButton[i]->isChecked(), i == c.mode);
        // The menu bar sits above the content, which keeps its size.
        QWidget* content = window->PushButton1->parentWidget();
        // The content keeps 400 by 430 and the menu bar adds its own height above it, so the
        // window is 430 plus the content's y tall.
        EXPECT_EQ(content->size(), QSize(400, 430));
        EXPECT_EQ(window->width(), 400);
        EXPECT_GT(content->y(), 0);
        EXPECT_EQ(window->height(), 430 + content->y());
        EXPECT_TRUE(window->findChild<QMenuBar*>());
        // The window is placed at pPrefsWinLeft, pPrefsWinTop.
        EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 60));
        EXPECT_EQ(window->windowTitle(), "Kelbo - Preferences");
        // The defaults register no folder, so the label reads Unregistered.
        EXPECT_EQ(window->Label3->text(), "Unregistered");
        closeByCloseBox();
    }
}

TEST_F(PrefsWindowTest, LabelsTakeTheirTextWidthAndThePopupsFollowThem)
{
    open();
    const int measured4 = General::getSystemFontWidth("System", window->Label4->text());
    const int measured5 = General::getSystemFontWidth("System", window->Label5->text());
    // Each label is as wide as its text in the system font plus 4 pixels. Each pop-up starts right
    // at its label's right edge, at a fixed y of 22 or 221.
    EXPECT_EQ(window->Label4->width(), measured4 + 4);
    EXPECT_EQ(window->Label5->width(), measured5 + 4);
    EXPECT_EQ(window->PopupSize->x(), window->Label4->x() + window->Label4->width());
    EXPECT_EQ(window->PopupClick->x(), window->Label5->x() + window->Label5->width());
    EXPECT_EQ(window->PopupSize->y(), 22);
    EXPECT_EQ(window->PopupClick->y(), 221);
}

TEST_F(PrefsWindowTest, SizePopupShowsItsLongestItemWhole)
{
    open();
    QComboBox* popup = window->PopupSize;
    // For each item, the text field that the style leaves inside the combo box must be at least as
    // wide as the item's text, so no item is cut off.
    for (int i = 0; i < popup->count(); ++i) {
        SCOPED_TRACE(popup->itemText(i).toStdString());
        popup->setCurrentIndex(i);
        QStyleOptionComboBox option;
        option.initFrom(popup);
        option.editable = false;
        option.currentText = popup->currentText();
        const QRect field = popup->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, popup);
        EXPECT_GE(field.width(), popup->fontMetrics().horizontalAdvance(popup->currentText()));
    }
}

// The labels end in a colon right at their edge, and our pop-ups draw their frame at theirs: a Japanese
// interface leaves the same room between them as any other, and the pop-ups stay inside the window.
TEST_F(PrefsWindowTest, AJapaneseInterfaceLeavesRoomBeforeThePopUps)
{
    const QLocale before;
    // The default locale is Japanese only while the window is built and is restored straight
    // after, so later tests see the earlier locale.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    open();
    QLocale::setDefault(before);
    EXPECT_EQ(window->Label4->text(), QString::fromUtf8("スクリプトリストのサイズ:"));
    const std::pair<QLabel*, QComboBox*> pairs[]
        = { { window->Label4, window->PopupSize }, { window->Label5, window->PopupClick } };
    for (const auto& [label, popup] : pairs) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->width(), General::getSystemFontWidth("System", label->text()) + 4);
        EXPECT_EQ(popup->x(), label->x() + label->width());
        // The pop-up's right edge keeps at least 20 pixels inside the window's width.
        EXPECT_LE(popup->geometry().right(), window->width() - 20);
    }
}

TEST_F(PrefsWindowTest, SaveStoresEveryControlAndWritesTheFile)
{
    P::pShowIcon = true;
    P::pDisplayMode = 1;
    open();
    window->PopupSize->setCurrentIndex(0);
    window->CheckBox2->setChecked(true);
    // CheckBox3 and the first display button are clicked on their indicators so their handlers run
    // as they would for a user; the other controls are set directly.
    QTest::mouseClick(window->CheckBox3, Qt::LeftButton, {}, kOnIndicator);
    window->CheckBox4->setChecked(true);
    window->CheckBox6->setChecked(false);
    window->CheckBox8->setChecked(true);
    window->PopupClick->setCurrentIndex(1);
    // Choosing display mode 0 disables CheckBox2, yet its checked state is still saved.
    QTest::mouseClick(window->DisplayRadioButton[0], Qt::LeftButton, {}, kOnIndicator);
    EXPECT_FALSE(window->CheckBox2->isEnabled());
    // With the shortcut window marked open, IsShowSetting must stay true after this window closes.
    App::instance().IsShowShortcutWindow = true;
    QTest::mouseClick(window->PushButton1, Qt::LeftButton);
    KTRY_VERIFY(window.isNull());

    // Row 0, Extra Large, is stored as -1.
    EXPECT_EQ(P::pPanelFontSize, -1);
    EXPECT_TRUE(P::pIsHierarchical) << "a disabled box still gives its state";
    EXPECT_FALSE(P::pShowIcon);
    EXPECT_TRUE(P::pShowNameExt);
    EXPECT_FALSE(P::pShowHotkey);
    EXPECT_TRUE(P::pIsSetFinderLabelColor);
    EXPECT_TRUE(P::pIsSingleClick);
    EXPECT_EQ(P::pDisplayMode, 0);
    EXPECT_FALSE(App::instance().IsShowPrefsWindow);
    EXPECT_TRUE(App::instance().IsShowSetting) << "the shortcut window is still open";

    const QJsonObject saved = QJsonDocument::fromJson(readPrefsFile()).object();
    // Save writes the full set of 25 keys, not only the ones the window shows.
    EXPECT_EQ(saved.size(), 25);
    EXPECT_EQ(saved.value(QString::fromUtf8("ｗindowSetting:ListSize")).toInteger(), -1);
    EXPECT_EQ(saved.value("DisplayMode").toInteger(), 0);
    EXPECT_EQ(saved.value("SingleClick"), QJsonValue(true));
}

TEST_F(PrefsWindowTest, SmallestIsStoredAsThree)
{
    open();
    // Row 4 is stored as 3, the other end of the size + 1 mapping.
    window->PopupSize->setCurrentIndex(4);
    window->PushButton1_Action();
    KTRY_VERIFY(window.isNull());
    EXPECT_EQ(P::pPanelFontSize, 3);
}

TEST_F(PrefsWindowTest, DisplayModeRuleOnlyEnablesShowHierarchy)
{
    P::pIsHierarchical = false;
    P::pDisplayMode = 1;
    open();
    // The sequence goes back to 0 after 2 and ends on 1, so both enabling and disabling are seen.
    // CheckBox2 is enabled only outside mode 0, and the mode never changes its check mark.
    for (int mode : { 0, 2, 0, 1 }) {
        QTest::mouseClick(window->DisplayRadioButton[mode], Qt::LeftButton, {}, kOnIndicator);
        EXPECT_EQ(window->CheckBox2->isEnabled(), mode != 0) << mode;
        EXPECT_FALSE(window->CheckBox2->isChecked());
    }
}

TEST_F(PrefsWindowTest, CancelEscapeAndTheCloseBoxChangeNothingButThePosition)
{
    const std::function<void(prefsWindow*)> ways[] = {
        [](prefsWindow* w) { QTest::mouseClick(w->PushButton2, Qt::LeftButton); },
        [](prefsWindow* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](prefsWindow* w) { w->close(); },
    };
    // Each way must discard the edited controls and write nothing, yet still record the position.
    for (const auto& way : ways) {
        P::pShowIcon = true;
        P::pDisplayMode = 1;
        P::pPanelFontSize = 1;
        P::pPrefsWinLeft = 30;
        P::pPrefsWinTop = 50;
        App::instance().curentAppNativePath.clear();
        open();
        window->CheckBox3->setChecked(false);
        window->DisplayRadioButton[2]->setChecked(true);
        window->PopupSize->setCurrentIndex(0);
        // Moving by (15, 25) from (30, 50) must be recorded as (45, 75).
        window->move(window->pos() + QPoint(15, 25));
        way(window);
        KTRY_VERIFY(window.isNull());
        EXPECT_TRUE(P::pShowIcon);
        EXPECT_EQ(P::pDisplayMode, 1);
        EXPECT_EQ(P::pPanelFontSize, 1);
        EXPECT_EQ(P::pPrefsWinLeft, 45);
        EXPECT_EQ(P::pPrefsWinTop, 75);
        EXPECT_FALSE(App::instance().IsShowPrefsWindow);
        EXPECT_FALSE(App::instance().IsShowSetting);
        EXPECT_FALSE(QFileInfo::exists(prefsFile())) << "nothing is written";

        // Reopening must show the variables, not the discarded control states.
        open();
        EXPECT_TRUE(window->CheckBox3->isChecked()) << "a new window shows the variables";
        EXPECT_TRUE(window->DisplayRadioButton[1]->isChecked());
        closeByCloseBox();
    }
}

TEST_F(PrefsWindowTest, RegisteredFolderSurvivesCancel)
{
    P::pDisplayMode = 0;
    open();
    EXPECT_EQ(window->Label3->text(), "Unregistered");
    // Canvas1 shows an icon only once a usable folder is registered.
    EXPECT_TRUE(window->Canvas1->pixmap().isNull());
    // This is set up before the click, because the chooser runs modally and the click does not
    // return until it closes.
    whenModal<QFileDialog>([this](QFileDialog* chooser) {
        EXPECT_EQ(chooser->windowTitle(), "Register");
        EXPECT_EQ(chooser->labelText(QFileDialog::Accept), "Register");
        chooser->setDirectory(folderPath());
        static_cast<QDialog*>(chooser)->accept();
    });
    QTest::mouseClick(window->PushButton3, Qt::LeftButton);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->Label3->text(), "My Scripts");
    EXPECT_FALSE(window->Canvas1->pixmap().isNull());
    // The chooser stores its choice as an alias straight in the variable, which is why the Cancel
    // below keeps it.
    EXPECT_EQ(AliasConvert::toFolderitem(P::pRegisteredFolderAliasString).NativePath(), folderPath());
    EXPECT_TRUE(window->DisplayRadioButton[0]->isChecked()) << "the display mode is not changed";

    QTest::mouseClick(window->PushButton2, Qt::LeftButton);
    KTRY_VERIFY(window.isNull());
    EXPECT_EQ(AliasConvert::toFolderitem(P::pRegisteredFolderAliasString).NativePath(), folderPath());
    EXPECT_EQ(P::pDisplayMode, 0);

    open();
    EXPECT_EQ(window->Label3->text(), "My Scripts");
    // The chooser opens at the registered folder, and rejecting it leaves the alias bytes as they
    // were.
    whenModal<QFileDialog>([this](QFileDialog* chooser) {
        EXPECT_EQ(QDir(chooser->directory()).absolutePath(), folderPath())
            << "opens at the registered folder";
        chooser->reject();
    });
    const QByteArray before = P::pRegisteredFolderAliasString;
    window->PushButton3_Action();
    EXPECT_EQ(P::pRegisteredFolderAliasString, before) << "cancelling the chooser changes nothing";
    EXPECT_EQ(window->Label3->text(), "My Scripts");
}

// With no registered folder the chooser starts where the user's scripts are, not in the program's working
// folder: the served Illustrator's Scripts folder, else the home folder.
TEST_F(PrefsWindowTest, ChooserWithoutRegisteredFolderOpensInTheScriptsFolderOrHome)
{
    const QString app = supportDir.filePath("Illustrator/Adobe Illustrator.app");
    const QString scripts = supportDir.filePath("Illustrator/Presets.localized/en_US/Scripts");
    ASSERT_TRUE(QDir().mkpath(app) && QDir().mkpath(scripts));
    struct Case {
        const char* name;
        QString servedApp;
        QString folder;
    };
    const Case cases[] = {
        { "served Illustrator", app, scripts },
        { "no Illustrator", QString(), QDir::homePath() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::instance().curentAppNativePath = c.servedApp;
        open();
        QString shown;
        whenModal<QFileDialog>([&](QFileDialog* chooser) {
            shown = QDir(chooser->directory()).absolutePath();
            chooser->reject();
        });
        window->PushButton3_Action();
        // Canonical paths are compared so that a folder reached through a symlink still matches.
        EXPECT_EQ(QFileInfo(shown).canonicalFilePath(), QFileInfo(c.folder).canonicalFilePath());
        // Deleted so the next case opens a fresh window that uses the new served path.
        delete window.data();
    }
    // App outlives the test, so the served path is cleared.
    App::instance().curentAppNativePath.clear();
}

TEST_F(PrefsWindowTest, UnusableRegisteredFolderShowsUnregisteredAndIsKept)
{
    const QString link = supportDir.filePath("link to scripts");
    ASSERT_TRUE(QFile::link(folderPath(), link));
    // An alias made for a folder that was never created.
    const QByteArray gone = AliasConvert::toAliasString(FolderItem(supportDir.filePath("gone")));
    struct Case {
        QByteArray alias;
        QStringList revealed;
    };
    const Case cases[] = {
        { QByteArray("not an alias record"), {} },
        { gone, {} },
        // An alias file is not shown, yet the double-click works from the variable and reveals it.
        { AliasConvert::toAliasString(FolderItem(link)), { link } },
    };
    for (const Case& c : cases) {
        auto& workspace = static_cast<FakeWorkspace&>(Platform::workspace());
        workspace.revealed.clear();
        P::pRegisteredFolderAliasString = c.alias;
        open();
        EXPECT_EQ(window->Label3->text(), "Unregistered");
        EXPECT_TRUE(window->Canvas1->pixmap().isNull());
        // The double-click works from the variable, not from the label, so only the link's alias
        // reveals anything.
        QTest::mouseDClick(window->Canvas1, Qt::LeftButton);
        EXPECT_EQ(workspace.revealed, c.revealed);
        closeByCloseBox();
        // Closing keeps the unusable alias bytes rather than clearing them.
        EXPECT_EQ(P::pRegisteredFolderAliasString, c.alias);
    }
}

TEST_F(PrefsWindowTest, DoubleClickOnTheIconRevealsTheRegisteredFolder)
{
    P::pRegisteredFolderAliasString = AliasConvert::toAliasString(FolderItem(folderPath()));
    open();
    EXPECT_EQ(window->Label3->text(), "My Scripts");
    EXPECT_FALSE(window->Canvas1->pixmap().isNull());
    QTest::mouseDClick(window->Canvas1, Qt::LeftButton);
    // The fake workspace records the path it was asked to reveal.
    EXPECT_EQ(static_cast<FakeWorkspace&>(Platform::workspace()).revealed, QStringList { folderPath() });
}

// Only an edited settings file holds such numbers (also ones an int would take for a size or mode in range).
// The window opens with them: no size shown and the Scripts folder mode, which the panel lists for them;
// Cancel keeps both, Save keeps the size unless one is chosen.
TEST_F(PrefsWindowTest, ValuesOutsideTheirRangesOpenAndAreKept)
{
    const struct {
        qint64 mode, size;
    } cases[] = { { 7, -5 }, { -3, 40 }, { (qint64(1) << 32) + 2, qint64(1) << 32 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ", " << c.size);
        P::pDisplayMode = c.mode;
        P::pPanelFontSize = c.size;
        open();
        // An out-of-range mode checks the Scripts-folder button, row 1, and the size pop-up shows
        // no row.
        EXPECT_TRUE(window->DisplayRadioButton[1]->isChecked());
        EXPECT_EQ(window->PopupSize->currentIndex(), -1);
        closeByCloseBox();
        EXPECT_EQ(P::pDisplayMode, c.mode);
        EXPECT_EQ(P::pPanelFontSize, c.size);

        open();
        window->PushButton1_Action();
        KTRY_VERIFY(window.isNull());
        // Save stores the checked mode, 1, but keeps the size, because no row is selected.
        EXPECT_EQ(P::pDisplayMode, 1);
        EXPECT_EQ(P::pPanelFontSize, c.size);
    }
    open();
    window->PopupSize->setCurrentIndex(0);
    window->PushButton1_Action();
    KTRY_VERIFY(window.isNull());
    // Once a row is chosen, its value replaces the out-of-range size.
    EXPECT_EQ(P::pPanelFontSize, -1);
}

// A link to a folder chosen in the chooser registers the folder it leads to, shown with its icon and name.
TEST_F(PrefsWindowTest, RegisteringALinkToAFolderRegistersTheFolder)
{
    const QString link = supportDir.filePath("link to scripts");
    ASSERT_TRUE(QFile::link(folderPath(), link));
    open();
    whenModal<QFileDialog>([&](QFileDialog* chooser) {
        // The chooser is accepted while set to the link, so the stored alias must lead to the
        // folder behind it.
        chooser->setDirectory(link);
        static_cast<QDialog*>(chooser)->accept();
    });
    window->PushButton3_Action();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->Label3->text(), "My Scripts");
    EXPECT_FALSE(window->Canvas1->pixmap().isNull());
    // It is compared with the canonical path, because the link resolves to the real folder.
    EXPECT_EQ(AliasConvert::toFolderitem(P::pRegisteredFolderAliasString).NativePath(),
              QFileInfo(folderPath()).canonicalFilePath());
    closeByCloseBox();

    open();
    EXPECT_EQ(window->Label3->text(), "My Scripts") << "and so when the window opens again";
}

TEST_F(PrefsWindowTest, OpensAfterADamagedSettingsFile)
{
    // Wrong member types, a top-level array and binary bytes with a NUL each leave no usable
    // folder. The window still opens and shows Unregistered, and closing it leaves the file as it
    // was.
    for (const QByteArray& text :
         { QByteArray("{\"DisplayMode\": \"x\", \"RegisteredFolder\": 4, \"ExpandFolders\": 9}"),
           QByteArray("[true]"), QByteArray("\x00\xff{", 3) }) {
        resetVariables();
        writePrefsFile(text);
        P::Raed();
        open();
        EXPECT_EQ(window->Label3->text(), "Unregistered");
        closeByCloseBox();
        EXPECT_EQ(readPrefsFile(), text);
    }
}

TEST_F(PrefsWindowTest, RunsModallyAndTheAccessorMakesOneWindow)
{
    prefsWindow* first = prefsWindow::instance();
    // Until the window closes, instance() hands back the same window.
    EXPECT_EQ(prefsWindow::instance(), first);
    window = first;
    whenModal<prefsWindow>([](prefsWindow* w) {
        w->CheckBox8->setChecked(true);
        // Return activates the default button, Save.
        QTest::keyClick(w, Qt::Key_Return);
    });
    // exec blocks until the whenModal callback closes the window.
    first->exec();
    KTRY_VERIFY(window.isNull());
    EXPECT_TRUE(P::pIsSetFinderLabelColor) << "Return is Save";
    window = prefsWindow::instance();
    EXPECT_FALSE(window.isNull()) << "a fresh window after the close";
}

// The focus goes through the controls in the window's order. Tab follows it and goes on round to the first,
// passing over what the system passes over: a disabled control, and the display-mode buttons after the first,
// since the three are one stop (the arrow keys move among them).
TEST_F(PrefsWindowTest, TheFocusGoesThroughTheControlsInTheWindowsOrder)
{
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(testing::Message() << "display mode " << mode);
        P::pDisplayMode = mode;
        open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        const QList<QWidget*> order = { window->PushButton1,
                                        window->PushButton2,
                                        window->CheckBox2,
                                        window->CheckBox3,
                                        window->CheckBox4,
                                        window->DisplayRadioButton[1],
                                        window->DisplayRadioButton[2],
                                        window->PushButton3,
                                        window->CheckBox6,
                                        window->DisplayRadioButton[0],
                                        window->PopupSize,
                                        window->PopupClick,
                                        window->CheckBox8 };
        const auto name = [](QWidget* w) {
            return w ? QString(w->metaObject()->className()) + " " + w->property("text").toString()
                     : QString("nothing");
        };

        QStringList chain;
        QWidget* w = window->PushButton1;
        // The walk goes round Qt's focus chain from PushButton1 until it comes back, keeping only
        // the listed controls, so labels and containers do not count.
        do {
            if (order.contains(w))
                chain << name(w);
            w = w->nextInFocusChain();
        } while (w && w != window->PushButton1);
        QStringList wanted;
        for (QWidget* control : order)
            wanted << name(control);
        EXPECT_EQ(chain, wanted);

        QStringList tabs;
        QStringList stops;
        // The Tab stops are the enabled listed controls, with display button 1 standing for all
        // three because it comes first in the order. In mode 0, CheckBox2 is disabled and left
        // out.
        for (QWidget* control : order)
            if (control->isEnabled()
                && (!qobject_cast<QRadioButton*>(control) || control == window->DisplayRadioButton[1]))
                stops << name(control);
        // PushButton1 is added at the end, so the last Tab must go round to the start.
        stops << name(window->PushButton1);
        window->PushButton1->setFocus(Qt::TabFocusReason);
        // The focus starts on PushButton1, so stops.size() - 1 presses cover every stop and come
        // back to it.
        for (int i = 1; i < stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabs << name(QApplication::focusWidget());
        }
        EXPECT_EQ(tabs, stops.mid(1));
        closeByCloseBox();
    }
}

// Every way of closing brings the served Illustrator back to the front, once; with none running nothing is
// asked of any application.
TEST_F(PrefsWindowTest, ClosingBringsTheServedIllustratorToTheFront)
{
    auto& workspace = static_cast<FakeWorkspace&>(Platform::workspace());
    auto& scripts = static_cast<FakeScriptHost&>(Platform::scriptHost());
    const QString served = QStringLiteral("/Applications/Adobe Illustrator 2025/Adobe Illustrator.app");
    // The expected activate script for the served application; the fake script host records each
    // script it compiles.
    const QString activate = tell(served, "activate");
    const std::pair<const char*, std::function<void(prefsWindow*)>> ways[] = {
        { "Save", [](prefsWindow* w) { QTest::mouseClick(w->PushButton1, Qt::LeftButton); } },
        { "Cancel", [](prefsWindow* w) { QTest::mouseClick(w->PushButton2, Qt::LeftButton); } },
        { "Escape", [](prefsWindow* w) { QTest::keyClick(w, Qt::Key_Escape); } },
        { "close box", [](prefsWindow* w) { w->close(); } },
    };
    App::instance().curentAppNativePath = served;
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        for (const bool running : { false, true }) {
            SCOPED_TRACE(running ? "Illustrator runs" : "no Illustrator runs");
            // The app list is cleared each round and the served application is launched only in
            // the running case, so the fake reports it as running only then.
            workspace.apps.clear();
            if (running)
                workspace.launch("com.adobe.illustrator", served);
            scripts.compiled.clear();
            open();
            EXPECT_TRUE(scripts.compiled.isEmpty()) << "nothing while it opens";
            way(window);
            KTRY_VERIFY(window.isNull());
            // When it runs there is exactly one activate script and no other; otherwise there are
            // none.
            EXPECT_EQ(scripts.compiled.count(activate), running ? 1 : 0);
            EXPECT_EQ(scripts.compiled.size(), running ? 1 : 0);
        }
    }
    // App outlives the test, so the served path is cleared.
    App::instance().curentAppNativePath.clear();
}

} // namespace
