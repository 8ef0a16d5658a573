// Tab, Shift+Tab and Control-Tab in the shortcut window, typed as the X server delivers them: they go round
// the controls and leave the chosen row and every shortcut as they were, so that the next key typed is
// captured for the row the user chose.
#include "ShortcutWindowFixture.h"
#include "illustrator/myScriptFile.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using kelbotest::kDefaultFile;

// evdev codes (the X11 key code is the evdev code + 8).
constexpr int kEvTab = 15, kEvF5 = 63, kEvUp = 103;

// What the keys must leave alone: the chosen rows and every row's shortcut.
struct Rows {
    int script = -1;
    int builtIn = -1;
    QStringList hotkeys;
    bool operator==(const Rows&) const = default;
};

void PrintTo(const Rows& r, std::ostream* os)
{
    *os << "script row " << r.script << ", built-in row " << r.builtIn << ", hotkeys "
        << r.hotkeys.join(QLatin1Char('|')).toStdString();
}

class ShortcutTabOrderTest : public kelbotest::ShortcutWindowFixture
{
protected:
    // The window active, with the built-in rows and three script rows without shortcuts.
    void openWithScripts()
    {
        QByteArray file = kDefaultFile;
        for (const char* name : { "a.jsx", "b.jsx", "c.jsx" })
            file += "\n" + scriptLine(makeScript(name), "", true, false);
        writeSetting(file);
        openActive();
        ASSERT_EQ(scripts().RowCount(), 3);
    }

    QString name(const QWidget* w)
    {
        ShortcutContainer& c = container();
        const std::pair<const QWidget*, const char*> controls[] = {
            { c.Listbox1(), "Listbox1" },
            { c.PushButton1(), "PushButton1" },
            { c.PushButtonCancel(), "PushButtonCancel" },
            { c.PushButtonSave(), "PushButtonSave" },
            { c.ListboxBuiltIn(), "ListboxBuiltIn" },
            { &c, "ShortcutContainer" },
        };
        for (const auto& [control, controlName] : controls)
            if (w == control)
                return QString::fromLatin1(controlName);
        return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("nothing");
    }
    QString focused() { return name(QApplication::focusWidget()); }

    // Tab with the modifiers given; Shift makes it the back tab, as X11 sends it. Answers whether the key
    // went on to a widget (it was not taken as a shortcut).
    bool tab(Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const bool back = mods.testFlag(Qt::ShiftModifier);
        return type(back ? Qt::Key_Backtab : Qt::Key_Tab, mods, kEvTab,
                    back ? QString() : QStringLiteral("\t"));
    }

    Rows rows()
    {
        Rows r { scripts().ListIndex(), builtIns().ListIndex(), {} };
        for (int i = 0; i < builtIns().RowCount(); ++i)
            r.hotkeys << builtIns().row(i).hotkey;
        for (int i = 0; i < scripts().RowCount(); ++i)
            r.hotkeys << scripts().row(i).hotkey;
        return r;
    }
};

TEST_F(ShortcutTabOrderTest, TabAndShiftTabGoRoundTheControlsAndKeepTheChosenRow)
{
    struct Case {
        const char* name;
        int scriptRow;
        int builtInRow;
        bool finderButton; // enabled: the setting file was read
    };
    const Case cases[] = {
        { "a script row chosen", 1, -1, true },         { "the last script row chosen", 2, -1, true },
        { "a built-in row chosen", -1, 0, true },       { "no row chosen", -1, -1, true },
        { "the Finder button disabled", 0, -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithScripts();
        if (c.scriptRow >= 0)
            scripts().setListIndex(c.scriptRow);
        if (c.builtInRow >= 0)
            builtIns().setListIndex(c.builtInRow);
        container().PushButton1()->setEnabled(c.finderButton);
        const Rows before = rows();

        QStringList order { "Listbox1", "PushButton1", "PushButtonCancel", "PushButtonSave",
                            "ListboxBuiltIn" };
        if (!c.finderButton)
            order.removeOne("PushButton1");
        // From the container, where the window puts the focus, once round and back to the first control.
        QStringList forwards;
        for (int i = 0; i <= order.size(); ++i) {
            EXPECT_TRUE(tab()) << "Tab is no shortcut";
            forwards << focused();
            EXPECT_EQ(rows(), before) << "after Tab " << i + 1;
        }
        EXPECT_EQ(forwards.join(", "), (order + QStringList { order.first() }).join(", "));
        QStringList backwards;
        for (int i = 0; i < order.size(); ++i) {
            EXPECT_TRUE(tab(Qt::ShiftModifier)) << "Shift+Tab is no shortcut";
            backwards << focused();
            EXPECT_EQ(rows(), before) << "after Shift+Tab " << i + 1;
        }
        EXPECT_EQ(backwards.join(", "), QStringList(order.rbegin(), order.rend()).join(", "));
        EXPECT_FALSE(container().Timer1()->isActive()) << "no shortcut flashed";
        EXPECT_EQ(container().LabelKeySetting()->isVisibleTo(window), c.scriptRow >= 0 || c.builtInRow >= 0);
        delete window.data();
    }
}

// With a row chosen every modified Tab is a shortcut like any other combination, Control-Tab included; it
// is taken and the focus stays. Otherwise Control-Tab moves the focus as Tab does, as it does on the Mac.
TEST_F(ShortcutTabOrderTest, ControlTabIsAShortcutForAChosenRowAndMovesTheFocusOtherwise)
{
    openWithScripts();
    container().Listbox1()->setFocus(Qt::MouseFocusReason);
    const Rows none = rows();
    EXPECT_TRUE(tab(Qt::ControlModifier));
    EXPECT_EQ(focused(), "PushButton1");
    EXPECT_TRUE(tab(Qt::ControlModifier));
    EXPECT_EQ(focused(), "PushButtonCancel");
    EXPECT_TRUE(tab(Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(tab(Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(focused(), "Listbox1");
    EXPECT_TRUE(tab(Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(focused(), "ListboxBuiltIn") << "round, as Shift+Tab goes";
    EXPECT_EQ(rows(), none) << "no row chosen, no shortcut set";

    struct Case {
        const char* name;
        Qt::KeyboardModifiers mods;
        const char* hotkey;
        const char* text;
    };
    const Case cases[] = {
        { "Control-Tab", Qt::ControlModifier, "\u2303,map_Tab", "\u2303\u21E5" },
        { "Control-Shift-Tab", Qt::ControlModifier | Qt::ShiftModifier, "\u2303\u21E7,map_Tab",
          "\u2303\u21E7\u21E5" },
        { "Option-Tab", Qt::AltModifier, "\u2325,map_Tab", "\u2325\u21E5" },
    };
    scripts().setListIndex(1);
    container().Listbox1()->setFocus(Qt::MouseFocusReason);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(tab(c.mods)) << "taken";
        EXPECT_EQ(scripts().row(1).hotkey, QString::fromUtf8(c.hotkey));
        EXPECT_EQ(scripts().row(1).shortcutText, QString::fromUtf8(c.text));
        EXPECT_EQ(scripts().ListIndex(), 1);
        EXPECT_EQ(focused(), "Listbox1");
    }
}

// The row chosen, then the focus taken round the window and back into the list: the next key is captured
// for that row, however it was chosen.
TEST_F(ShortcutTabOrderTest, AKeyAfterTabbingBackIntoTheListIsForTheChosenRow)
{
    struct Case {
        const char* name;
        int row;
        bool byMouse; // else as the panel chooses it when it opens the window
    };
    const Case cases[] = {
        { "clicked", 1, true },
        { "the first row clicked", 0, true },
        { "chosen by the panel", 1, false },
        { "the last row chosen by the panel", 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithScripts();
        myListBox* list = container().Listbox1();
        if (c.byMouse) {
            const QRect cell = list->visualRect(list->model()->index(c.row, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            ASSERT_EQ(focused(), "Listbox1");
        } else {
            window->OpeningSelectRowFile = scripts().row(c.row).entry->FolderItem();
            window->OpendSelectRow();
            tab();
            ASSERT_EQ(focused(), "Listbox1");
        }
        ASSERT_EQ(scripts().ListIndex(), c.row);

        // Round the window, then out of the list backwards and in again.
        for (int i = 0; i < 5; ++i)
            tab();
        ASSERT_EQ(focused(), "Listbox1");
        tab(Qt::ShiftModifier);
        tab();
        ASSERT_EQ(focused(), "Listbox1");

        EXPECT_FALSE(type(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, kEvF5));
        QStringList hotkeys;
        for (int i = 0; i < scripts().RowCount(); ++i)
            hotkeys << scripts().row(i).hotkey;
        QStringList wanted { "", "", "" };
        wanted[c.row] = QStringLiteral("\u2303\u21E7,map_F5");
        EXPECT_EQ(hotkeys.join(" | "), wanted.join(" | "));
        EXPECT_EQ(scripts().ListIndex(), c.row);
        // An arrow goes on from that row too.
        EXPECT_TRUE(type(Qt::Key_Up, Qt::NoModifier, kEvUp));
        EXPECT_EQ(scripts().ListIndex(), std::max(c.row - 1, 0));
        delete window.data();
    }
}

} // namespace

namespace {

constexpr int kEvDown = 108;

// In the script list with no row chosen, Down chooses the first row and Up the last, the only one included:
// the view's current cell is the first one already, so Down went past it or nowhere.
TEST_F(ShortcutTabOrderTest, AnArrowInAListWithNoRowChosenChoosesOne)
{
    struct Case {
        const char* name;
        Qt::Key key;
        int code;
        int rows;
        int chosen;
    };
    const Case cases[] = {
        { "Down, one row", Qt::Key_Down, kEvDown, 1, 0 },
        { "Down, three rows", Qt::Key_Down, kEvDown, 3, 0 },
        { "Up, one row", Qt::Key_Up, kEvUp, 1, 0 },
        { "Up, three rows", Qt::Key_Up, kEvUp, 3, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = kDefaultFile;
        for (int i = 0; i < c.rows; ++i)
            file += "\n" + scriptLine(makeScript(QStringLiteral("%1.jsx").arg(i)), "", true, false);
        writeSetting(file);
        openActive();
        ASSERT_EQ(scripts().RowCount(), c.rows);
        container().Listbox1()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(focused(), "Listbox1");
        ASSERT_EQ(scripts().ListIndex(), -1);
        type(c.key, Qt::NoModifier, c.code);
        EXPECT_EQ(scripts().ListIndex(), c.chosen);
        delete window.data();
    }
}

} // namespace
