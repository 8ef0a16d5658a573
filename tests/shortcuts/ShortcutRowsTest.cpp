// The script rows as the user meets them: the check box, the row menu with the row's problems, the text
// colours, the built-in rows' icons, the row a caller asks to select, and the repaint after a captured key.
#include "ShortcutWindowFixture.h"
#include "illustrator/myScriptFile.h"
#include "look/PictureResources.h"
#include "platform/linux/LinuxFinderInfo.h"
#include "shortcuts/ShortcutContainer.h"
#include "support/FakeWorkspace.h"
#include "support/TestTimeouts.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

namespace {

using kelbotest::kDefaultFile;

const QString kCmd1 = QStringLiteral("\u2318,map_1");
const QString kCmd2 = QStringLiteral("\u2318,map_2");
const QColor kRed(0xFF6666);
const QColor kGrey(0x999999);

class ShortcutRowsTest : public kelbotest::ShortcutWindowFixture
{
protected:
    // Opens the window on the two built-in lines and one script line for each (file, hotkey, check box).
    void openWith(const QList<std::tuple<QString, QString, bool>>& rows)
    {
        QByteArray file = kDefaultFile;
        for (const auto& [path, hotkey, check] : rows)
            file += "\n" + scriptLine(path, hotkey, check, false);
        writeSetting(file);
        open();
        ASSERT_EQ(scripts().RowCount(), rows.size());
    }
    // A script file inside a Trash folder.
    QString trashedScript(const QString& name) const
    {
        QDir().mkpath(scriptDir.path() + "/.Trash");
        return makeScript(".Trash/" + name);
    }
    myScriptFile& entry(int row) { return *scripts().row(row).entry; }
    // Ticks or unticks a row's check box as a click on it does: through the list's model.
    void setCheckBox(int row, bool on)
    {
        QAbstractItemModel* model = container().Listbox1()->model();
        ASSERT_TRUE(
            model->setData(model->index(row, 2), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
    }
    // The row menu as a list: "-" a separator, "~" before a disabled line's text, "#" before an item's name.
    QStringList rowMenu(int row)
    {
        const std::unique_ptr<QMenu> menu = container().makeRowMenu(entry(row));
        QStringList items;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                items << "-";
            else
                items << (action->isEnabled() ? "" : "~") + action->text()
                        + (action->objectName().isEmpty() ? "" : "#" + action->objectName());
        }
        return items;
    }
    static bool same(const QIcon& a, const QIcon& b)
    {
        return !a.isNull() && a.pixmap(16).toImage() == b.pixmap(16).toImage();
    }
};

// Ticking or unticking a row's check box sets its entry's check box, and the list is validated at once: the
// row that lost a shared shortcut to it takes over, and Save writes the row unticked.
TEST_F(ShortcutRowsTest, CheckBoxOfAScriptRowUpdatesItsEntry)
{
    openWith({ { makeScript("a.jsx"), kCmd1, true }, { makeScript("b.jsx"), kCmd1, true } });
    ASSERT_TRUE(entry(0).active);
    ASSERT_FALSE(entry(1).active);

    setCheckBox(0, false);
    EXPECT_FALSE(entry(0).checkboxValue);
    EXPECT_FALSE(entry(0).active);
    EXPECT_TRUE(entry(1).active);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), (QList<qint64> { 1, 200, 300 }));
    EXPECT_EQ(container().Listbox1_CellTextPaint(0, 0), kGrey);

    setCheckBox(0, true);
    EXPECT_TRUE(entry(0).checkboxValue);
    EXPECT_TRUE(entry(0).active);
    EXPECT_FALSE(entry(1).active);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), (QList<qint64> { 0, 200, 300 }));

    setCheckBox(0, false);
    ASSERT_TRUE(container().PushButtonSave_Action());
    const QList<QByteArray> lines = readSetting().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(2).endsWith("::0::0::2")) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).endsWith("::1::1::2")) << lines.at(3).toStdString();
}

// The row menu lists, as disabled lines, whatever keeps the row's shortcut from working, then "Show in
// Finder" for a file that is there, and "Clear".
TEST_F(ShortcutRowsTest, RowMenuListsTheRowsProblems)
{
    const QString tool = makeScript("Tool.jsx");
    const QString gone = makeScript("Gone.jsx");
    openWith({
        { tool, kCmd1, true },
        { makeScript("NoKey.jsx"), "", false },
        { tool, kCmd2, true },
        { makeScript("SameKey.jsx"), kCmd1, true },
        { makeScript("BadKey.jsx"), "\u2325,", true },
        { trashedScript("Trashed.jsx"), "\u2318,map_3", true },
        { gone, "\u2318,map_4", true },
    });
    ASSERT_TRUE(QFile::remove(gone));
    const QStringList showAndClear { "Show in Finder#showInFinder", "-", "Clear#Delete" };
    struct Case {
        const char* name;
        int row;
        QStringList menu;
    };
    const Case cases[] = {
        { "nothing wrong", 0, showAndClear },
        { "unticked, no shortcut", 1,
          QStringList { "~Shortcut is not set up", "~This setup is invalid by the check box", "-" }
              + showAndClear },
        { "same file as an active row", 2,
          QStringList { "~The same file is already enabled.", "-" } + showAndClear },
        { "same shortcut as a ticked row", 3,
          QStringList { "~The same shortcut is already enabled", "-" } + showAndClear },
        { "a shortcut without a key", 4, QStringList { "~The shortcut is invalid", "-" } + showAndClear },
        { "a file in the Trash", 5, QStringList { "~The file is in a Trash Box. ", "-" } + showAndClear },
        { "a file deleted meanwhile", 6, { "~The file is not found. ", "-", "Clear#Delete" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowMenu(c.row), c.menu);
    }
}

// A double-click opens the menu of the selected row, and the item chosen acts by its name.
TEST_F(ShortcutRowsTest, RowMenuItemsActByTheirNames)
{
    const QString a = makeScript("a.jsx");
    openWith({ { a, kCmd1, true }, { makeScript("b.jsx"), kCmd2, true } });
    // Double-clicks, and picks the item of that name in the menu that opens; answers whether one opened.
    auto choose = [&](const QString& name) {
        auto shown = std::make_shared<bool>(false);
        QTimer::singleShot(0, [shown, name] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *shown = true;
            for (QAction* action : menu->actions()) {
                if (action->objectName() == name) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            menu->close();
        });
        container().Listbox1_DoubleClick();
        QApplication::processEvents();
        return *shown;
    };
    auto& workspace = static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    workspace.revealed.clear();

    scripts().setListIndex(-1);
    EXPECT_FALSE(choose("Delete")) << "no selected row, no menu";
    EXPECT_EQ(scripts().RowCount(), 2);

    scripts().setListIndex(0);
    ASSERT_TRUE(choose("showInFinder"));
    EXPECT_EQ(workspace.revealed, QStringList { a });
    EXPECT_EQ(scripts().RowCount(), 2);

    ASSERT_TRUE(choose("Delete"));
    ASSERT_EQ(scripts().RowCount(), 1);
    EXPECT_EQ(scripts().row(0).name, "b.jsx");
    EXPECT_EQ(scripts().ListIndex(), 0) << "the row that followed";
}

// Red for a file that is missing or in the Trash, grey for a row that is unticked or not active; the
// selected built-in row keeps the list's own colour.
TEST_F(ShortcutRowsTest, TextColoursTellTheRowsState)
{
    const QString gone = makeScript("Gone.jsx");
    openWith({
        { makeScript("Fine.jsx"), kCmd1, true },
        { makeScript("Unticked.jsx"), kCmd2, false },
        { makeScript("Inactive.jsx"), kCmd1, true },
        { gone, "\u2318,map_3", true },
        { trashedScript("Trashed.jsx"), "\u2318,map_4", true },
    });
    ASSERT_TRUE(QFile::remove(gone));
    builtIns().edit(1, [](ShortcutList::Row& r) { r.checkbox = false; });
    container().ListboxBuiltIn_CellAction(1, 2);

    const QList<std::optional<QColor>> scriptColours { std::nullopt, kGrey, kGrey, kRed, kRed };
    for (int row = 0; row < scriptColours.size(); ++row) {
        SCOPED_TRACE(scripts().row(row).name.toStdString());
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(container().Listbox1_CellTextPaint(row, column), scriptColours.at(row));
    }
    EXPECT_EQ(container().ListboxBuiltIn_CellTextPaint(0, 0), std::nullopt);
    EXPECT_EQ(container().ListboxBuiltIn_CellTextPaint(1, 0), kGrey);
    builtIns().setListIndex(1);
    EXPECT_EQ(container().ListboxBuiltIn_CellTextPaint(1, 0), std::nullopt) << "selected";
}

// Dark appearance: both built-in rows show the dark icon. Light: the light one, but the dark one on the
// selected row while the built-in list has the focus.
TEST_F(ShortcutRowsTest, BuiltInIconsFollowAppearanceAndSelection)
{
    writeSetting(kDefaultFile);
    openActive();
    container().ListboxBuiltIn()->setFocus();
    KTRY_VERIFY(container().ListboxBuiltIn()->HasForcus());
    struct Case {
        const char* name;
        bool dark;
        int selected;
        bool row0Dark, row1Dark;
    };
    const Case cases[] = {
        { "light, nothing selected", false, -1, false, false },
        { "light, row 0 selected", false, 0, true, false },
        { "light, row 1 selected", false, 1, false, true },
        { "dark, nothing selected", true, -1, true, true },
        { "dark, row 0 selected", true, 0, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appearance().setDark(c.dark);
        builtIns().setListIndex(c.selected);
        container().AdjustIcon();
        EXPECT_TRUE(same(builtIns().row(0).picture, c.row0Dark ? AppShortcut_Dark() : AppShortcut()));
        EXPECT_TRUE(same(builtIns().row(1).picture, c.row1Dark ? AppShortcut_Dark() : AppShortcut()));
    }
    appearance().setDark(false);
}

// A script bundle whose icon is a drawing: the row shows the generic icon until the drawing has been drawn
// elsewhere, then the drawing.
TEST_F(ShortcutRowsTest, AScriptBundlesDrawnIconComesToItsRow)
{
    Platform::install(std::make_unique<LinuxFinderInfo>(
        QStringLiteral(KELBO_BUILD_DIR "/Kelbo.app/Contents/MacOS/Kelbo"), kelbotest::scaledTimeout(20000)));
    const QString bundle = scriptDir.path() + "/Tool.app";
    ASSERT_TRUE(QDir().mkpath(bundle + "/Contents/Resources"));
    makeScript("Tool.app/Contents/Info.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIconFile</key><string>tool.svg</string></dict></plist>\n");
    makeScript("Tool.app/Contents/Resources/tool.svg",
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
               "<rect width=\"64\" height=\"64\" fill=\"red\"/></svg>");
    static_cast<kelbotest::FakeWorkspace&>(Platform::workspace()).packages << bundle;
    openWith({ { bundle, kCmd1, true } });

    QAbstractItemModel* model = container().Listbox1()->model();
    const auto centre = [model] {
        const QIcon icon = model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8);
    };
    EXPECT_NE(centre(), QColor(Qt::red)) << "drawn elsewhere, later";
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    KTRY_COMPARE_WITH_TIMEOUT(centre(), QColor(Qt::red), 30000);
    EXPECT_FALSE(changed.isEmpty()) << "the list is told to draw the row again";
}

// The row a caller asks for is the first row of that file, its path compared ignoring letter case; a file
// with no row clears the selection, and no file or a missing one leaves it.
TEST_F(ShortcutRowsTest, OpendSelectRowFindsTheFirstRowOfTheFile)
{
    const QString tool = makeScript("Tool.jsx");
    const QString other = makeScript("Other.jsx");
    const QString upper = makeScript("TOOL.JSX"); // another file on this disk, the same path to the Mac
    const QString none = makeScript("None.jsx");
    openWith({ { other, kCmd1, true }, { tool, kCmd2, true }, { tool, "", true } });
    struct Case {
        const char* name;
        FolderItem file;
        int before, after;
    };
    const Case cases[] = {
        { "a file with two rows", FolderItem(tool), -1, 1 },
        { "the path in other letter case", FolderItem(upper), 0, 1 },
        { "the first row's file", FolderItem(other), 2, 0 },
        { "a file with no row", FolderItem(none), 1, -1 },
        { "a missing file", FolderItem(scriptDir.path() + "/Missing.jsx"), 2, 2 },
        { "no file", FolderItem(), 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts().setListIndex(c.before);
        window->OpeningSelectRowFile = c.file;
        window->OpendSelectRow();
        EXPECT_EQ(scripts().ListIndex(), c.after);
    }
}

// After a captured key both lists are repainted at once, and again on the third tick of the 100 ms timer,
// which then stops; a new key during the flash counts the ticks from the start again.
TEST_F(ShortcutRowsTest, FlashRepaintsNowAndOnTheThirdTick)
{
    writeSetting(kDefaultFile);
    open();
    QSignalSpy builtInPaints(&builtIns(), &ShortcutList::repaintRequested);
    QSignalSpy scriptPaints(&scripts(), &ShortcutList::repaintRequested);
    QTimer* timer = container().Timer1();
    EXPECT_EQ(timer->interval(), 100);

    container().Bowan();
    EXPECT_EQ(builtInPaints.size(), 1);
    EXPECT_EQ(scriptPaints.size(), 1);
    EXPECT_TRUE(timer->isActive());
    container().Timer1_Action();
    container().Timer1_Action();
    EXPECT_EQ(builtInPaints.size(), 1);
    container().Bowan(); // a second key
    EXPECT_EQ(builtInPaints.size(), 2);
    container().Timer1_Action();
    container().Timer1_Action();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(builtInPaints.size(), 2);
    container().Timer1_Action();
    EXPECT_EQ(builtInPaints.size(), 3);
    EXPECT_EQ(scriptPaints.size(), 3);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(container().countTimer, 0);
}

} // namespace
