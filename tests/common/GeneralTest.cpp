/*
 * Checks the General helpers against the fake platform: trash detection by path component, turning
 * values into text, font widths, revealing items through the fake workspace, activating the
 * application through the fake desktop, and the fatal alert that ends the event loop. Message
 * boxes are captured by installing a presenter with setMsgBoxPresenter and putting the previous
 * one back through a scope guard. The fatal alert instead shows a real QMessageBox, which a timer
 * finds and presses while QCoreApplication::exec runs.
 */
#include "common/General.h"

#include "TempTree.h"
#include "common/LocalizedMenu.h"
#include "common/MsgBox.h"
#include "support/FakeDesktop.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kelbotest;

namespace {

class GeneralTest : public ::testing::Test
{
protected:
    void SetUp() override { installFakePlatform(); }
    // Platform hands out its parts as base types; after installFakePlatform they are the fakes,
    // and the casts expose their recorded calls and switches.
    FakeWorkspace& workspace() { return static_cast<FakeWorkspace&>(Platform::workspace()); }
    FakeDesktop& desktop() { return static_cast<FakeDesktop&>(Platform::desktop()); }
    TempTree tree;
};

} // namespace

TEST_F(GeneralTest, IsInTrashLooksForATrashComponentOfAnExistingItem)
{
    struct Case {
        const char* path;
        bool inTrash;
    };
    // .Trash or .Trashes matches in any case at any level above the item; Trash without the dot,
    // .Trash2, My.Trash and a file named .Trash.jsx do not match.
    const Case cases[] = {
        { "Users/x/.Trash/a.jsx", true },    { "Volumes/Disk/.Trashes/501/a.jsx", true },
        { "Users/y/.trash/a.jsx", true },    { "deep/.TRASHES/a/b/c/d.js", true },
        { "Users/z/Trash/a.jsx", false },    { "Users/z/.Trash2/a.jsx", false },
        { "Users/z/My.Trash/a.jsx", false }, { "Users/z/.Trash.jsx", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(General::IsInTrash(FolderItem(tree.file(c.path))), c.inTrash);
    }
    // The folder's own name counts as well, so a .Trash folder is itself in the trash.
    EXPECT_TRUE(General::IsInTrash(FolderItem(tree.folder("Users/w/.Trash"))));
}

TEST_F(GeneralTest, IsInTrashIsFalseForNoneAndForMissingItems)
{
    // Though the path lies under .Trash, a file that no longer exists is not reported as in the
    // trash.
    const QString deleted = tree.file("Users/x/.Trash/gone.jsx");
    QFile::remove(deleted);
    EXPECT_FALSE(General::IsInTrash(FolderItem(deleted)));
    EXPECT_FALSE(General::IsInTrash(FolderItem()));
}

TEST_F(GeneralTest, CFObjectMBStoStringJoinsListsAndDropsOtherValues)
{
    using L = QVariantList;
    // Text passes through and lists are joined with ", "; nested lists flatten into the join,
    // while a non-text element leaves an empty slot, as in "a, b, c, , d". Numbers, booleans, maps
    // and an invalid value give "".
    EXPECT_EQ(General::CFObjectMBStoString(QString("29.0.0")), "29.0.0");
    EXPECT_EQ(General::CFObjectMBStoString(L { "a", "b", "c" }), "a, b, c");
    EXPECT_EQ(General::CFObjectMBStoString(L { "a" }), "a");
    EXPECT_EQ(General::CFObjectMBStoString(L {}), "");
    EXPECT_EQ(General::CFObjectMBStoString(L { "a", L { "b", "c" }, 5, "d" }), "a, b, c, , d");
    EXPECT_EQ(General::CFObjectMBStoString(QStringList { "x", "y" }), "x, y");
    EXPECT_EQ(General::CFObjectMBStoString(42), "");
    EXPECT_EQ(General::CFObjectMBStoString(true), "");
    EXPECT_EQ(General::CFObjectMBStoString(QVariantMap { { "k", "v" } }), "");
    EXPECT_EQ(General::CFObjectMBStoString(QVariant()), "");
}

TEST_F(GeneralTest, SystemFontWidthIsWholePoints)
{
    // Empty text measures 0, and doubling the text gives a larger width.
    EXPECT_EQ(General::getSystemFontWidth("System", ""), 0);
    const int one = General::getSystemFontWidth("System", "Show hierarchy");
    EXPECT_GT(one, 0);
    EXPECT_GT(General::getSystemFontWidth("System", "Show hierarchy Show hierarchy"), one);
}

TEST_F(GeneralTest, ShowInFinderRevealsOnlyExistingItems)
{
    const QString file = tree.file("a.jsx");
    // A null item and a path with no file behind it reveal nothing.
    General::ShowInFinder(FolderItem());
    General::ShowInFinder(FolderItem(tree.path("missing.jsx")));
    EXPECT_TRUE(workspace().revealed.isEmpty());
    General::ShowInFinder(FolderItem(file));
    EXPECT_EQ(workspace().revealed, QStringList { file });
}

// Where nothing could show the item, the user is told which folder holds it; nothing is said otherwise.
TEST_F(GeneralTest, ShowInFinderNamesTheFolderWhenNothingCouldShowIt)
{
    const QString file = tree.file("Scripts/a.jsx");
    const QString folder = QFileInfo(file).absolutePath();
    QStringList shown;
    // The previous presenter is kept, so the guard restores it even when an assertion returns
    // early.
    const MsgBoxPresenter previous = setMsgBoxPresenter([&](const QString& text) { shown << text; });
    auto restore = qScopeGuard([&] { setMsgBoxPresenter(previous); });
    General::ShowInFinder(FolderItem(file));
    EXPECT_EQ(shown, QStringList());

    // Once revealing fails, a file gives one message naming its containing folder in curly quotes,
    // and a folder gives one naming that folder itself.
    workspace().revealSucceeds = false;
    for (const QString& item : { file, folder }) {
        shown.clear();
        General::ShowInFinder(FolderItem(item));
        ASSERT_EQ(shown.size(), 1) << item.toStdString();
        EXPECT_TRUE(shown.first().contains(QStringLiteral("\u201C%1\u201D").arg(folder)))
            << shown.first().toStdString();
    }
}

TEST_F(GeneralTest, ShowInFinderNamesTheFolderInTheInterfaceLanguage)
{
    // The message is looked up in the source tree's real translation files; the guard resets the
    // default locale when the test ends.
    static_cast<FakeDesktop&>(Platform::desktop()).resources
        = QStringLiteral(KELBO_SOURCE_DIR "/resources/localization");
    auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    const QString file = tree.file("Scripts/a.jsx");
    const QString folder = QFileInfo(file).absolutePath();
    QStringList shown;
    const MsgBoxPresenter previous = setMsgBoxPresenter([&](const QString& text) { shown << text; });
    auto restore = qScopeGuard([&] { setMsgBoxPresenter(previous); });
    workspace().revealSucceeds = false;
    struct Case {
        QLocale locale;
        QString text;
    };
    // French has no translation, so it gets the English text, with the folder path filled in for
    // %1.
    const Case cases[] = {
        { QLocale(QLocale::Japanese, QLocale::Japan),
          QString::fromUtf8("フォルダ「%1」を表示できるファイルマネージャがありません。") },
        { QLocale(QLocale::English, QLocale::UnitedStates),
          QString::fromUtf8("No file manager could show the folder \u201C%1\u201D.") },
        { QLocale(QLocale::French, QLocale::France),
          QString::fromUtf8("No file manager could show the folder \u201C%1\u201D.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        shown.clear();
        General::ShowInFinder(FolderItem(file));
        EXPECT_EQ(shown.join('\n').toStdString(), c.text.arg(folder).toStdString());
    }
}

TEST_F(GeneralTest, SetFrontMyselfActivatesThisApplication)
{
    General::SetFrontMyself();
    EXPECT_EQ(desktop().activations, 1);
}

TEST_F(GeneralTest, FatalAlertHasOneQuitButtonAndEndsTheApplication)
{
    QStringList buttons;
    QString text, informative;
    // Press the only button once the alert is up.
    QTimer presser;
    // Polling every 10 ms until the alert is the active modal widget, the handler records its
    // visible buttons and texts, then clicks the first button.
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        presser.stop();
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible())
                buttons << b->text();
        text = box->text();
        informative = box->informativeText();
        box->buttons().first()->click();
    });
    presser.start(10);
    // The alert is raised only after exec has started, so that it can end the running loop.
    QTimer::singleShot(0, [] { General::ShowAlertQuit("The message.", "The explanation."); });
    // Should the alert not end the loop, end it ourselves with another code.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    // Code 0 shows the alert itself ended the loop, where 99 would mean the 20 s fallback fired;
    // the alert also brings the application to the front exactly once.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(buttons, QStringList { LocalizedMenu::kQuit() });
    EXPECT_EQ(text, "The message.");
    EXPECT_EQ(informative, "The explanation.");
    EXPECT_EQ(desktop().activations, 1);
}
