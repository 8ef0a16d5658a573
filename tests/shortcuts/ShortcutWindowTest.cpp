/*
 * Drives the shortcut window end to end through ShortcutWindowFixture: a test writes a setting
 * file with writeSetting and scriptLine, opens the window through its accessor, and types keys
 * into the native window. It then checks the lists, the setting file, ShortcutPrefs::pScriptDic
 * and ShortcutPrefs::pArrRegist. Editing a row updates pScriptDic at once, so Save keeps the
 * change, while Cancel and every other close must leave the file as it was and restore the table
 * to match it. The window, the table and App::instance().IsShowShortcutWindow are process-wide, so
 * tests that open more than once delete the window and reset the flag or table between cases.
 */
#include "shortcuts/ShortcutWindow.h"

#include "ShortcutWindowFixture.h"
#include "common/MsgBox.h"
#include "illustrator/HotkeyNEW.h"
#include "illustrator/myScriptFile.h"
#include "look/AddRemoveButtons.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/myListBox.h"
#include "support/AppleScriptText.h"
#include "support/FakeScriptHost.h"
#include "support/FakeWorkspace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

namespace {

using kelbotest::kDefaultFile;
using kelbotest::kOptCmdF11;
using kelbotest::kOptV;

// Scan codes in the form the fixture's type() takes; type() adds 8 to each before building the key
// event.
constexpr int kEvF5 = 63, kEvA = 30, kEvQ = 16, kEvBackspace = 14, kEvEscape = 1, kEvDown = 108;

using ShortcutWindowTest = kelbotest::ShortcutWindowFixture;

// With no setting file, opening writes the default file and loads its two built-in rows, and the
// built-ins get table ids 200 and 300.
TEST_F(ShortcutWindowTest, FirstRunWritesTheDefaultFileAndLoadsIt)
{
    open();
    EXPECT_EQ(readSetting(), kDefaultFile);
    ASSERT_EQ(builtIns().RowCount(), 2);
    EXPECT_EQ(builtIns().row(0).name, QStringLiteral("Paste Plain Text"));
    EXPECT_EQ(builtIns().row(0).shortcutText, QStringLiteral("\u2325V"));
    EXPECT_EQ(builtIns().row(1).name, QStringLiteral("Show/Hide Script Panel"));
    EXPECT_EQ(builtIns().row(1).shortcutText, QStringLiteral("\u2325\u2318F11"));
    EXPECT_TRUE(builtIns().row(0).checkbox && builtIns().row(1).checkbox);
    EXPECT_EQ(scripts().RowCount(), 0);
    ASSERT_TRUE(ShortcutPrefs::pScriptDic);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), (QList<qint64> { 200, 300 }));
    EXPECT_TRUE(container().PushButton1()->isEnabled());
    EXPECT_TRUE(App::instance().IsShowShortcutWindow);
    // The menu bar sits above the container, which keeps the window's size in points.
    EXPECT_TRUE(window->findChild<QMenuBar*>());
    // The container keeps 440 by 400 and the menu bar sits above it, so the window's height is 400
    // plus the container's y offset.
    KTRY_COMPARE(container().size(), QSize(440, 400));
    EXPECT_GT(container().y(), 0);
    EXPECT_EQ(window->size(), QSize(440, 400 + container().y()));
    EXPECT_EQ(ShortcutWindow::instance(), window.data());
}

// Each entry of a hotkey table, for comparing two tables.
std::string tableEntries(const std::optional<ShortcutPrefs::ScriptDic>& table)
{
    // An absent table renders differently from an empty one, so the two cannot compare equal.
    if (!table)
        return "no table";
    QStringList out;
    // Each entry becomes "id hotkey alias", joined with "; ", so two tables compare as one string
    // in iteration order.
    for (auto it = table->cbegin(); it != table->cend(); ++it)
        out << QString::number(it.key()) + ' ' + it->hotkey + ' ' + QString::fromUtf8(it->aliasString);
    return out.join("; ").toStdString();
}

// The start-up builds the hotkey table without the window: the same table, from the same file, as opening
// the window builds, whatever the file holds.
TEST_F(ShortcutWindowTest, TheStartUpBuildsTheTableOpeningTheWindowBuilds)
{
    const QString a = makeScript("a.jsx");
    const QString b = makeScript("b.jsx");
    const QString gone = scriptDir.path() + QStringLiteral("/gone.jsx");
    const QString ctrlShiftF5 = QStringLiteral("\u2303\u21E7,map_F5");
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
    };
    const Case cases[] = {
        { "no file", std::nullopt },
        { "the default file", kDefaultFile },
        { "scripts, one unchecked, one missing, a damaged line",
          kDefaultFile + '\n' + scriptLine(a, ctrlShiftF5, true, true) + '\n'
              + scriptLine(b, QStringLiteral("\u2303,map_F6"), false, true) + '\n'
              + scriptLine(gone, QStringLiteral("\u2303,map_F7"), true, true) + "\nnot a line" },
        { "a built-in off, a script on a built-in's hotkey, two scripts on one hotkey",
          "::4oylLG1hcF9W::0::1::0\n::4oyl4oyYLG1hcF9GMTE=::1::1::1\n" + scriptLine(a, kOptCmdF11, true, true)
              + '\n' + scriptLine(a, ctrlShiftF5, true, true) + '\n'
              + scriptLine(b, ctrlShiftF5, true, true) },
    };
    // Each case first builds the table as start-up does, then again by opening the window,
    // starting from the same file both times.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes any file left by the previous case, so "no file" really starts without one.
        QFile::remove(settingPath());
        if (c.file)
            writeSetting(*c.file);
        // Clears the table so the start-up build cannot pass by reusing the previous case's table.
        ShortcutPrefs::pScriptDic.reset();
        ShortcutContainer::buildHotkeyTable();
        const std::string atStartUp = tableEntries(ShortcutPrefs::pScriptDic);
        const QByteArray fileAtStartUp = readSetting();
        // Start-up writes the default file only when there is none; an existing file, damaged
        // lines included, is left exactly as it was.
        EXPECT_EQ(fileAtStartUp, c.file.value_or(kDefaultFile));
        EXPECT_FALSE(App::instance().IsShowShortcutWindow);

        // Cleared again so the comparison below sees only what opening the window built.
        ShortcutPrefs::pScriptDic.reset();
        open();
        EXPECT_EQ(atStartUp, tableEntries(ShortcutPrefs::pScriptDic));
        EXPECT_EQ(readSetting(), fileAtStartUp);
        delete window.data();
        // Opening set this flag, and deleting the window here does not clear it, so it is reset
        // for the next case.
        App::instance().IsShowShortcutWindow = false;
    }
}

// Loading a file and saving with no edits must write the same bytes back, rows that are unchecked
// or inactive included.
TEST_F(ShortcutWindowTest, LoadThenSaveKeepsTheFileByteForByte)
{
    const QString a = makeScript("a.jsx");
    const QString b = makeScript("b.jsx");
    const QByteArray file = QByteArray(kDefaultFile) + "\n"
        + scriptLine(a, QStringLiteral("\u2318,map_1"), true, true) + "\n"
        + scriptLine(b, QStringLiteral("\u2303\u21E7,map_A"), false, false) + "\n"
        + scriptLine(a, QStringLiteral(",map_F5"), true, false); // same file again: inactive
    // Row 2 repeats a.jsx, so it is inactive and row 0 gets the name mark; row 1 is unchecked.
    // That leaves only row 0's id 0 beside the built-ins.
    writeSetting(file);
    open();
    ASSERT_EQ(scripts().RowCount(), 3);
    EXPECT_EQ(scripts().row(0).shortcutText, QStringLiteral("\u23181"));
    EXPECT_FALSE(scripts().row(1).checkbox);
    EXPECT_TRUE(scripts().row(0).nameMark);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), (QList<qint64> { 0, 200, 300 }));

    ASSERT_TRUE(container().PushButtonSave_Action());
    EXPECT_EQ(readSetting(), file);
    // Save also keeps the lines it wrote, in order, as the list the hotkeys are registered from.
    EXPECT_EQ(ShortcutPrefs::pArrRegist, QString::fromUtf8(file).split(QLatin1Char('\n')));
    EXPECT_FALSE(App::instance().IsShowShortcutWindow);
    KTRY_VERIFY(!window);

    // What the hotkeys are registered from after Save: the file read back and the table left behind.
    ShortcutPrefs::pArrRegist.clear();
    // Reads the saved file back into pArrRegist, as a later registration would.
    ASSERT_TRUE(ShortcutPrefs::ShortcutSettingRead());
    EXPECT_EQ(ShortcutPrefs::pArrRegist.join(QLatin1Char('\n')).toUtf8(), file);
    // Registers against the fixture's fake hotkey service, so the order of the registrations can
    // be checked.
    HotkeyNEW::activate();
    QList<std::tuple<int, int, qint64>> registered;
    for (const auto& r : std::as_const(hotkeys().registrations))
        registered << std::make_tuple(r.keyCode, r.modifiers, r.id);
    const QList<std::tuple<int, int, qint64>> expected = {
        { 0x53, Hotkeys::cmdKey, 0 }, // digits register their keypad key first
        { 0x12, Hotkeys::cmdKey, 400 }, // main 1
        { 0x09, Hotkeys::optionKey, 200 },
        { 0x67, Hotkeys::optionKey | Hotkeys::cmdKey, 300 },
    };
    EXPECT_EQ(registered, expected);
    HotkeyNEW::deactivate();
}

// Empty lines, lines with too few or too many fields and lines whose fields do not decode are all
// dropped. What remains is two built-in rows and the one a.jsx script, with ids 0, 200 and 300.
TEST_F(ShortcutWindowTest, DamagedLinesAreSkipped)
{
    const QString a = makeScript("a.jsx");
    writeSetting("::4oylLG1hcF9W::1::1::0\n"
                 "\n"
                 "::\n"
                 "only::three::fields\n"
                 "!!!not base64::4oylLG1hcF9W::1::1::2\n"
                 "::%%%::1::1::1\n"
                 "::4oyl4oyYLG1hcF9GMTE=::1::1::1::extra::fields\n"
                 + scriptLine(a, QStringLiteral(",map_F5"), true, true)
                 + "\n"
                   "::LG1hcF9GNQ==::1::1::7\n");
    open();
    ASSERT_EQ(builtIns().RowCount(), 2);
    EXPECT_EQ(builtIns().row(1).hotkey, kOptCmdF11);
    EXPECT_EQ(scripts().RowCount(), 1);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), (QList<qint64> { 0, 200, 300 }));
}

// Opening looks each script file up once, as its line is read, and makes its record once: however long the
// file, loading it costs about what reading it does. The rows come out as that one look found them.
TEST_F(ShortcutWindowTest, OpeningLooksEachScriptUpOnce)
{
    const QString a = makeScript("a.jsx");
    const QString b = makeScript("b.jsx");
    const QString c = makeScript("c.jsx");
    const QString gone = scriptDir.path() + QStringLiteral("/gone.jsx");
    const QString cmd1 = QStringLiteral("\u2318,map_1");
    writeSetting(QByteArray(kDefaultFile) + "\n" + scriptLine(a, cmd1, true, true) + "\n"
                 + scriptLine(gone, QStringLiteral("\u2318,map_2"), true, true) + "\n"
                 + scriptLine(b, cmd1, true, false) + "\n"
                 + scriptLine(c, QStringLiteral("\u2318,map_3"), false, false));
    // Zeroes the fixture's counters so only the lookups made while opening are counted.
    aliases().resolved = aliases().created = 0;
    open();
    // Four script lines carry an alias string, gone.jsx's included, so there are four lookups.
    EXPECT_EQ(aliases().resolved, 4) << "each line with an alias string, once";
    // gone.jsx does not resolve and gets no row, so three records are made for the three rows.
    EXPECT_EQ(aliases().created, 3) << "each row's record, once";

    ASSERT_EQ(scripts().RowCount(), 3);
    QList<bool> active;
    for (int i = 0; i < scripts().RowCount(); ++i)
        active << scripts().row(i).entry->active;
    // b shares a's hotkey and comes later, so it is inactive and marks a; c is unchecked.
    EXPECT_EQ(active, (QList<bool> { true, false, false }));
    EXPECT_TRUE(scripts().row(0).shortcutMark);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), (QList<qint64> { 0, 200, 300 }));
}

// Every write fails, so opening gives empty lists and no table, and Save shows one error message
// and keeps the window open.
TEST_F(ShortcutWindowTest, UnwritableSettingsFolderLeavesAWorkingWindowWithEmptyLists)
{
    // "Kelbo" is a file, so neither the default nor a save can be written.
    QDir().mkpath(support.path() + QStringLiteral("/Velmora"));
    // Creates a plain file where the settings folder needs a directory, so nothing can be written
    // under it.
    QFile blocker(support.path() + QStringLiteral("/Velmora/Kelbo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList messages;
    // Collects the message box texts instead of showing them, so the test can check the error.
    setMsgBoxPresenter([&](const QString& text) { messages << text; });

    open();
    EXPECT_EQ(builtIns().RowCount(), 0);
    EXPECT_EQ(scripts().RowCount(), 0);
    EXPECT_FALSE(ShortcutPrefs::pScriptDic);
    EXPECT_FALSE(container().PushButton1()->isEnabled());

    scripts().AddRow();
    container().addToRow(FolderItem(makeScript("a.jsx")), scripts().LastIndex());
    // Save answers false when the file cannot be written; pArrRegist stays empty and the window
    // stays shown.
    EXPECT_FALSE(container().PushButtonSave_Action());
    EXPECT_EQ(messages, QStringList { QStringLiteral("Error accessing \u201CShortcut.setting\u201D file.") });
    EXPECT_TRUE(ShortcutPrefs::pArrRegist.isEmpty());
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_TRUE(App::instance().IsShowShortcutWindow);
}

// Adds a script row as the panel does, captures a key for it, then saves; the file and table must
// both hold the new row.
TEST_F(ShortcutWindowTest, AddCaptureSaveWritesFileAndTable)
{
    open();
    const QString path = makeScript("Tool.jsx");
    // As the panel's "Register Keyboard Shortcut..." does it.
    scripts().AddRow();
    container().addToRow(FolderItem(path), scripts().LastIndex());
    window->OpeningSelectRowFile = FolderItem(path);
    // Selects the row whose file OpeningSelectRowFile names, the one just added at index 0.
    window->OpendSelectRow();
    ASSERT_EQ(scripts().ListIndex(), 0);
    EXPECT_TRUE(container().LabelKeySetting()->isVisibleTo(window));
    EXPECT_TRUE(container().ListRowButton()->RemoveEnabled());

    container().Listbox1()->setFocus();
    // An unmodified letter is refused as a hotkey, so the press goes on to a widget and type()
    // answers true.
    EXPECT_TRUE(type(Qt::Key_A, Qt::NoModifier, kEvA, "a")); // refused: goes on to the list
    EXPECT_FALSE(type(Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier, kEvF5)); // captured and consumed
    EXPECT_EQ(scripts().row(0).shortcutText, QStringLiteral("\u2303\u21E7F5"));
    EXPECT_EQ(scripts().row(0).entry->hotkey, QStringLiteral("\u2303\u21E7,map_F5"));
    // Capturing a key starts Timer1; the test waits up to five seconds for it to stop before
    // saving.
    EXPECT_TRUE(container().Timer1()->isActive());
    ASSERT_TRUE(ShortcutPrefs::pScriptDic);
    // The table already holds the new hotkey at id 0 before Save.
    EXPECT_EQ(ShortcutPrefs::pScriptDic->value(0).hotkey, QStringLiteral("\u2303\u21E7,map_F5"));
    KTRY_VERIFY_WITH_TIMEOUT(!container().Timer1()->isActive(), 5000);

    container().PushButtonSave()->click();
    KTRY_VERIFY(!window);
    const QStringList lines = QString::fromUtf8(readSetting()).split(QLatin1Char('\n'));
    // Three lines: the two built-in lines, then the new script line.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(2),
              QString::fromLatin1(scriptLine(path, QStringLiteral("\u2303\u21E7,map_F5"), true, true)));
    ASSERT_TRUE(ShortcutPrefs::pScriptDic);
    // The fixture's alias strings are "alias:" followed by the path.
    EXPECT_EQ(ShortcutPrefs::pScriptDic->value(0).aliasString, QByteArray("alias:" + path.toUtf8()));
}

// Cancel after editing a built-in and adding a script leaves the file and the table as they were.
TEST_F(ShortcutWindowTest, CancelKeepsFileAndTable)
{
    writeSetting(kDefaultFile);
    open();
    // A snapshot of the table before the edits; the edits change the live table, so the checks
    // after Cancel compare against this.
    const auto tableBefore = ShortcutPrefs::pScriptDic;
    builtIns().setListIndex(0);
    // F5 on the selected built-in row is captured, so no widget sees the press.
    EXPECT_FALSE(type(Qt::Key_F5, Qt::NoModifier, kEvF5));
    EXPECT_EQ(builtIns().row(0).hotkey, QStringLiteral(",map_F5"));
    scripts().AddRow();
    container().addToRow(FolderItem(makeScript("x.jsx")), scripts().LastIndex());
    EXPECT_NE(ShortcutPrefs::pScriptDic->value(200).hotkey, tableBefore->value(200).hotkey);

    container().PushButtonCancel()->click();
    KTRY_VERIFY(!window);
    EXPECT_EQ(readSetting(), kDefaultFile);
    ASSERT_TRUE(ShortcutPrefs::pScriptDic);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), tableBefore->keys());
    EXPECT_EQ(ShortcutPrefs::pScriptDic->value(200).hotkey, kOptV);
    EXPECT_FALSE(App::instance().IsShowShortcutWindow);
    // Cancel still stores the window size, and the height stored is the container's, not the
    // window's.
    EXPECT_NE(Preferences::pShortcatWinWidth, 0);
    EXPECT_EQ(Preferences::pShortcatWinHeight, 400) << "the container's height, without the menu bar";
}

// The window cannot be closed but through Save or Cancel: the window manager's close (title bar, Alt+F4,
// the desktop) reaches it as a close event of its native window and must throw the edits away as Cancel.
TEST_F(ShortcutWindowTest, EveryCloseButSaveActsAsCancel)
{
    const QString illustrator = serveIllustrator();
    struct Case {
        const char* name;
        std::function<void(ShortcutWindow&)> close;
    };
    // The four ways of closing: the Cancel button, a close of the native window, QWidget::close
    // and QDialog::reject.
    const Case cases[] = {
        { "Cancel button", [](ShortcutWindow& w) { w.ShortcutContainer1()->PushButtonCancel()->click(); } },
        { "window manager's close", [](ShortcutWindow& w) { w.windowHandle()->close(); } },
        { "close of the widget", [](ShortcutWindow& w) { w.close(); } },
        { "the dialog's reject", [](ShortcutWindow& w) { w.reject(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the default file, so any write left by a case would show in
        // the next one.
        writeSetting(kDefaultFile);
        open();
        builtIns().setListIndex(0);
        EXPECT_FALSE(type(Qt::Key_F5, Qt::NoModifier, kEvF5));
        scripts().AddRow();
        container().addToRow(FolderItem(makeScript("x.jsx")), scripts().LastIndex());
        // The edit has reached the live table before closing, so the checks after closing show the
        // table being restored.
        ASSERT_EQ(ShortcutPrefs::pScriptDic->value(200).hotkey, QStringLiteral(",map_F5"));
        // Counts the activate commands sent so far, so each close must add exactly one.
        const int before = activations(illustrator);

        c.close(*window);
        ASSERT_TRUE(closed());
        EXPECT_EQ(readSetting(), kDefaultFile);
        ASSERT_TRUE(ShortcutPrefs::pScriptDic);
        // The added script row had no hotkey, so restoring gives only the two built-in ids back.
        EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), (QList<qint64> { 200, 300 }));
        EXPECT_EQ(ShortcutPrefs::pScriptDic->value(200).hotkey, kOptV);
        EXPECT_FALSE(App::instance().IsShowShortcutWindow);
        EXPECT_EQ(activations(illustrator), before + 1) << "Illustrator brought back once";
    }

    // Save closes without the reload, and brings Illustrator back once too.
    open();
    builtIns().setListIndex(0);
    EXPECT_FALSE(type(Qt::Key_F5, Qt::NoModifier, kEvF5));
    const int before = activations(illustrator);
    container().PushButtonSave()->click();
    ASSERT_TRUE(closed());
    EXPECT_EQ(ShortcutPrefs::pScriptDic->value(200).hotkey, QStringLiteral(",map_F5"));
    // Save wrote the edited built-in as the first line of the file.
    EXPECT_TRUE(readSetting().startsWith("::LG1hcF9GNQ==::"));
    EXPECT_EQ(activations(illustrator), before + 1);
}

// Right after opening the focus is in a control that takes every key; Return and Escape still press Save
// and Cancel.
TEST_F(ShortcutWindowTest, ReturnSavesAndEscapeCancelsRightAfterOpening)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool saves;
    };
    const Case cases[] = {
        { "Return", Qt::Key_Return, Qt::NoModifier, true },
        { "keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true },
        { "Escape", Qt::Key_Escape, Qt::NoModifier, false },
    };
    // Each case opens fresh from the default file and adds an unsaved script row, then presses one
    // key on the native window.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSetting(kDefaultFile);
        openActive();
        // The focus is where the dialog puts it, in the container or a list, which take every key.
        ASSERT_TRUE(QApplication::focusWidget() && QApplication::focusWidget()->window() == window);
        // The focus is not on a button, so Return or Escape reaching Save or Cancel does not come
        // from button focus.
        EXPECT_FALSE(qobject_cast<QPushButton*>(QApplication::focusWidget()));
        // An unsaved change: a new script row.
        scripts().AddRow();
        container().addToRow(FolderItem(makeScript("x.jsx")), scripts().LastIndex());

        QTest::keyClick(window->windowHandle(), c.key, c.modifiers);
        ASSERT_TRUE(closed());
        // A saved file has three lines and so two newlines, with the new script row; a cancelled
        // one keeps the default's two lines and one newline.
        EXPECT_EQ(readSetting().count('\n'), c.saves ? 2 : 1);
        EXPECT_EQ(ShortcutPrefs::pScriptDic->keys().contains(0), false) << "a row without a key is no hotkey";
        // pArrRegist counts lines: three after Save, two when cancelling leaves the default file.
        EXPECT_EQ(ShortcutPrefs::pArrRegist.size(), c.saves ? 3 : 2);
    }
}

// Keys typed for a selected row: a bare Escape is never a shortcut (it cancels), a modified one is; so are
// modified Return and Enter. Other captured keys stay consumed.
TEST_F(ShortcutWindowTest, BareEscapeCancelsWhileModifiedEscapeIsCaptured)
{
    // Every key is sent to the native window, as in the other tests, with the first built-in row
    // selected.
    writeSetting(kDefaultFile);
    openActive();
    builtIns().setListIndex(0);
    container().ListboxBuiltIn()->setFocus();
    QWindow* native = window->windowHandle();

    // A modified letter replaces the row's hotkey.
    QTest::keyClick(native, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(builtIns().row(0).hotkey, QStringLiteral("\u2303\u21E7,map_A"));
    // Escape with a modifier is captured as the hotkey, not taken as Cancel.
    QTest::keyClick(native, Qt::Key_Escape, Qt::MetaModifier);
    EXPECT_EQ(builtIns().row(0).hotkey, QStringLiteral("\u2318,map_Escape"));
    QTest::keyClick(native, Qt::Key_Return, Qt::MetaModifier);
    EXPECT_EQ(builtIns().row(0).hotkey, QStringLiteral("\u2318,map_Return"));
    ASSERT_TRUE(window && window->isVisible()) << "captured keys do not press Save or Cancel";

    // A bare Escape cancels the whole window, dropping all three captures above.
    QTest::keyClick(native, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_EQ(readSetting(), kDefaultFile);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->value(200).hotkey, kOptV) << "nothing captured, the edits dropped";
}

TEST_F(ShortcutWindowTest, CapturedKeysAreConsumedAndDeleteClears)
{
    writeSetting(kDefaultFile);
    open();
    // The second built-in row, on which Backspace below clears the hotkey.
    builtIns().setListIndex(1);
    container().ListboxBuiltIn()->setFocus();

    // Escape with a modifier is a shortcut: taken, and the window is not cancelled.
    EXPECT_FALSE(type(Qt::Key_Escape, Qt::MetaModifier, kEvEscape));
    EXPECT_EQ(builtIns().row(1).hotkey, QStringLiteral("\u2318,map_Escape"));
    EXPECT_EQ(builtIns().row(1).shortcutText, QStringLiteral("\u2318\u238B"));
    EXPECT_TRUE(window && window->isVisible());

    // A menu-style key is claimed before the menu shortcuts see it, then taken.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, kEvQ + 8, 0, 0, "q");
    // The event starts ignored, so it can only end accepted if the list claims the key.
    override.ignore();
    QCoreApplication::sendEvent(container().ListboxBuiltIn(), &override);
    // Accepting the override keeps menu shortcuts from taking the key, so the key press that
    // follows reaches the capture.
    EXPECT_TRUE(override.isAccepted());
    EXPECT_FALSE(type(Qt::Key_Q, Qt::ControlModifier, kEvQ, "q"));
    EXPECT_EQ(builtIns().row(1).hotkey, QStringLiteral("\u2303,map_Q"));

    // An arrow with a modifier is a shortcut, not a move of the selection.
    EXPECT_FALSE(type(Qt::Key_Down, Qt::MetaModifier, kEvDown));
    // The selection stays on row 1: the modified arrow became the hotkey.
    EXPECT_EQ(builtIns().ListIndex(), 1);
    EXPECT_EQ(builtIns().row(1).hotkey, QStringLiteral("\u2318,map_DownArrow"));

    // Backspace clears the hotkey and the text, the row becomes inactive, and its id 300 leaves
    // the table.
    EXPECT_FALSE(type(Qt::Key_Backspace, Qt::NoModifier, kEvBackspace));
    EXPECT_TRUE(builtIns().row(1).hotkey.isEmpty());
    EXPECT_TRUE(builtIns().row(1).shortcutText.isEmpty());
    EXPECT_FALSE(builtIns().row(1).active);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->keys(), QList<qint64> { 200 });

    // With no row selected nothing is captured.
    builtIns().setListIndex(-1);
    // With no row selected F5 is not captured, so the press reaches a widget and type() answers
    // true.
    EXPECT_TRUE(type(Qt::Key_F5, Qt::NoModifier, kEvF5));
}

// A key press sent to another top-level window must not change the selected row's hotkey.
TEST_F(ShortcutWindowTest, KeysOfAnotherWindowAreNotCaptured)
{
    open();
    builtIns().setListIndex(0);
    QWidget chooser; // stands for a file chooser over the shortcut window
    chooser.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, kEvF5 + 8, 0, 0);
    QCoreApplication::sendEvent(chooser.windowHandle(), &press);
    EXPECT_EQ(builtIns().row(0).hotkey, kOptV);
}

// Only one of the two lists has a selection at a time, and the remove button and key label follow
// it.
TEST_F(ShortcutWindowTest, SelectionKeepsOneListAndRemoveFollowsIt)
{
    const QString a = makeScript("a.jsx");
    const QString b = makeScript("b.jsx");
    writeSetting(QByteArray(kDefaultFile) + "\n" + scriptLine(a, "", true, false) + "\n"
                 + scriptLine(b, "", true, false));
    open();
    scripts().setListIndex(1);
    EXPECT_TRUE(container().ListRowButton()->RemoveEnabled());
    builtIns().setListIndex(0);
    // Selecting a built-in row clears the script list's selection and disables remove, while the
    // key label stays visible.
    EXPECT_EQ(scripts().ListIndex(), -1);
    EXPECT_FALSE(container().ListRowButton()->RemoveEnabled());
    EXPECT_TRUE(container().LabelKeySetting()->isVisibleTo(window));
    // A click on the container itself clears the selection and hides the key label.
    container().Event_MouseDown(5, 5);
    EXPECT_EQ(builtIns().ListIndex(), -1);
    EXPECT_FALSE(container().LabelKeySetting()->isVisibleTo(window));

    // Removing the last row selects the new last row.
    scripts().setListIndex(1);
    // Removing row 1 of two selects the new last row, 0; removing the only row leaves no
    // selection, -1.
    container().deleteSelectedLow();
    EXPECT_EQ(scripts().RowCount(), 1);
    EXPECT_EQ(scripts().ListIndex(), 0);
    container().deleteSelectedLow();
    EXPECT_EQ(scripts().RowCount(), 0);
    EXPECT_EQ(scripts().ListIndex(), -1);
}

// Of the four dropped items, only the .jsx and .js files become rows; the text file and the folder
// are skipped, and the order is kept.
TEST_F(ShortcutWindowTest, DroppedFilesAreAddedOnlyWhenTheyAreScripts)
{
    open();
    const QString text = makeScript("notes.txt");
    container().Listbox1_DropObject({ FolderItem(makeScript("one.jsx")), FolderItem(text),
                                      FolderItem(scriptDir.path()), FolderItem(makeScript("two.js")) });
    ASSERT_EQ(scripts().RowCount(), 2);
    EXPECT_EQ(scripts().row(0).name, QStringLiteral("one.jsx"));
    EXPECT_EQ(scripts().row(1).name, QStringLiteral("two.js"));
    // A dropped script row starts checked.
    EXPECT_TRUE(scripts().row(1).checkbox);
}

// At 540 by 500 the lists span 540 minus 16 on each side, 508 wide. Save sits at 540 - 16 - 90 =
// 434 and Cancel 12 further left at 434 - 12 - 90 = 332. The script list ends at 105 + 344 = 449,
// and the buttons start 12 below that at 461.
TEST_F(ShortcutWindowTest, ContainerFollowsTheWindowSize)
{
    open();
    KTRY_VERIFY(container().y() > 0);
    // The window's height includes the menu bar above the container, so its y offset is added to
    // reach a 500-high container.
    window->resize(540, 500 + container().y());
    KTRY_COMPARE(container().size(), QSize(540, 500));
    EXPECT_EQ(container().Listbox1()->geometry(), QRect(16, 105, 508, 344));
    EXPECT_EQ(container().ListboxBuiltIn()->geometry(), QRect(16, 45, 508, 52));
    EXPECT_EQ(container().PushButtonSave()->geometry(), QRect(434, 461, 90, 20));
    EXPECT_EQ(container().PushButtonCancel()->geometry(), QRect(332, 461, 90, 20));
    EXPECT_EQ(container().PushButton1()->pos(), QPoint(16, 464));
}

// A window that was closed is never returned again, though it is deleted only once the event loop runs:
// the next use of the accessor builds a new window that reads the file again.
TEST_F(ShortcutWindowTest, AClosedWindowIsNeverReturnedAgain)
{
    struct Case {
        const char* name;
        std::function<void(ShortcutWindow&)> close;
        QString hotkeyAfter; // of Paste Plain Text, as the file then holds it
    };
    const Case cases[] = {
        { "Save", [](ShortcutWindow& w) { w.ShortcutContainer1()->PushButtonSave()->click(); }, ",map_F5" },
        { "Cancel", [](ShortcutWindow& w) { w.ShortcutContainer1()->PushButtonCancel()->click(); }, kOptV },
        { "a close of the window", [](ShortcutWindow& w) { w.close(); }, kOptV },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSetting(kDefaultFile);
        // Kept in its own QPointer, so the test can see the old window still exists after it is
        // closed.
        QPointer<ShortcutWindow> closed = open();
        builtIns().setListIndex(0);
        EXPECT_FALSE(type(Qt::Key_F5, Qt::NoModifier, kEvF5));
        c.close(*closed);
        // The closed window is still alive here: it is deleted only once the event loop runs.
        ASSERT_TRUE(closed) << "deleted only later";
        // The accessor must build a new window, which reads the file again: Save's F5 is there,
        // while Cancel and close leave the default.
        open();
        EXPECT_NE(window.data(), closed.data());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(App::instance().IsShowShortcutWindow);
        EXPECT_EQ(builtIns().row(0).hotkey, c.hotkeyAfter) << "read from the file again";
        // Deletes both windows by hand, since the event loop never ran to remove the closed one.
        delete closed.data();
        delete window.data();
    }
}

} // namespace

namespace {

// Pictures of the window in light and dark appearance, for a person to look at: written only when
// KELBO_SHORTCUT_SHOTS names a folder.
TEST_F(ShortcutWindowTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("KELBO_SHORTCUT_SHOTS");
    // Skipped unless a folder is named, so normal runs write no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "KELBO_SHORTCUT_SHOTS not set";
    const QString a = makeScript("Rename Layers.jsx");
    const QString b = makeScript("Export Artboards.jsx");
    writeSetting(QByteArray(kDefaultFile) + "\n" + scriptLine(a, QStringLiteral("\u2318,map_1"), true, true)
                 + "\n" + scriptLine(b, QStringLiteral("\u2325,map_V"), true, false) + "\n"
                 + scriptLine(b, QStringLiteral(",map_F5"), false, false));
    // Each pass sets the appearance, opens a new window under that palette, takes a picture and
    // deletes the window.
    for (const bool dark : { false, true }) {
        appearance().setDark(dark);
        QPalette palette = QApplication::style()->standardPalette();
        // The dark colours are set by hand on the standard palette; the light pass keeps it as it
        // is.
        if (dark) {
            palette.setColor(QPalette::Window, QColor(0x2B2B2B));
            palette.setColor(QPalette::WindowText, QColor(0xE6E6E6));
            palette.setColor(QPalette::Base, QColor(0x1E1E1E));
            palette.setColor(QPalette::Text, QColor(0xE6E6E6));
            palette.setColor(QPalette::Button, QColor(0x3A3A3A));
            palette.setColor(QPalette::ButtonText, QColor(0xE6E6E6));
        }
        QApplication::setPalette(palette);
        open();
        scripts().setListIndex(0);
        // Called with a row selected before the grab, then processEvents lets pending updates
        // reach the window.
        container().AdjustIcon();
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(folder + (dark ? "/shortcut-dark.png" : "/shortcut-light.png")));
        delete window.data();
    }
    // Resets the palette and the appearance, since both are application-wide and would affect
    // later tests.
    QApplication::setPalette(QApplication::style()->standardPalette());
    appearance().setDark(false);
}

} // namespace
