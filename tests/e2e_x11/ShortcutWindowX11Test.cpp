// The keyboard shortcut and preferences windows as the window manager (openbox) and real typed keys reach
// them: what they ask of the title bar, a close or minimise from there, and the file chooser's completion
// pop-up.
#include "prefs/Preferences.h"
#include "prefs/prefsWindow.h"
#include "shortcuts/ScriptFileChooser.h"
#include "shortcuts/ShortcutContainer.h"
#include "shortcuts/ShortcutFixture.h"
#include "shortcuts/ShortcutWindow.h"
#include "shortcuts/myListBox.h"
#include "support/AppleScriptText.h"
#include "support/FakeScriptHost.h"
#include "support/FakeWorkspace.h"
#include "support/X11Session.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

constexpr int kWait = 30000; // a loaded machine maps windows slowly

// Runs a helper while the event loop goes on (the window must answer the window manager meanwhile);
// its standard output, or none when it failed.
std::optional<QString> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(kWait))
        return std::nullopt;
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, kWait))
        p.kill();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ShortcutWindowX11 : public kelbotest::ShortcutFixture
{
protected:
    void SetUp() override
    {
        for (const char* tool : { "xdotool", "openbox", "xprop" })
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ShortcutFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(kelbotest::startWindowManager(wm));

        illustrator = QStringLiteral("/Applications/Adobe Illustrator 2024/Adobe Illustrator.app");
        static_cast<kelbotest::FakeWorkspace&>(Platform::workspace())
            .launch(QStringLiteral("com.adobe.illustrator"), illustrator);
        App::instance().curentAppNativePath = illustrator;
    }
    void TearDown() override
    {
        if (shown && shown != window)
            delete shown.data();
        if (window)
            delete window.data();
        App::instance().curentAppNativePath.clear();
        kelbotest::stopProgram(wm);
    }

    // Opens the window and waits until the window manager has taken it in (framed it, named its actions).
    void open()
    {
        window = ShortcutWindow::instance();
        manage(window);
    }
    // Waits until the window manager has taken the window in (framed it, named its actions).
    void manage(QWidget* w)
    {
        shown = w;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !property("_NET_WM_ALLOWED_ACTIONS").isEmpty(); }, kWait))
            << "openbox never managed the window";
    }
    // The MWM functions the window asks for (only when it gives them: flag bit 0 of the hints).
    uint motifFunctions() const
    {
        const QString hints = property("_MOTIF_WM_HINTS");
        const QStringList fields
            = hints.section(QLatin1Char('='), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (fields.size() < 3 || !(fields.at(0).trimmed().toUInt(nullptr, 16) & 0x1))
            return ~0u;
        return fields.at(1).trimmed().toUInt(nullptr, 16);
    }
    QString xid() const { return QString::number(shown->winId()); }
    // One property of the window as xprop prints it; empty when it is not set.
    QString property(const char* name) const
    {
        const std::optional<QString> out = run("xprop", { "-id", xid(), name });
        return out && !out->contains("not found") ? out->trimmed() : QString();
    }
    // Gives the window the keyboard through the window manager.
    void activate()
    {
        ASSERT_TRUE(run("xdotool", { "windowactivate", "--sync", xid() }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->isActiveWindow(); }, kWait));
    }
    // A picture of the screen for a person to look at, written when KELBO_SHORTCUT_SHOTS names a folder.
    static void shoot(const QString& name)
    {
        const QString shots = qEnvironmentVariable("KELBO_SHORTCUT_SHOTS");
        if (!shots.isEmpty()) {
            EXPECT_TRUE(run("import", { "-window", "root", shots + '/' + name }));
        }
    }
    int activations() const
    {
        const auto& host = static_cast<kelbotest::FakeScriptHost&>(Platform::scriptHost());
        return int(host.compiled.count(kelbotest::tell(illustrator, QStringLiteral("activate"))));
    }

    QProcess wm;
    QString illustrator;
    QPointer<ShortcutWindow> window;
    QPointer<QWidget> shown; // the window the X helpers act on
};

} // namespace

// The title bar: the window asks for neither close, minimise nor zoom (openbox draws them all the same).
TEST_F(ShortcutWindowX11, AsksTheWindowManagerForNoTitleBarButtons)
{
    Preferences::pShortcatWinTop = Preferences::pShortcatWinLeft = 100; // its title bar on the screen
    open();
    // The MWM functions hold move and resize alone: no close (0x20), minimise (0x08) or maximise (0x10).
    const uint functions = motifFunctions();
    EXPECT_EQ(functions & (0x20 | 0x08 | 0x10), 0u) << property("_MOTIF_WM_HINTS").toStdString();
    EXPECT_NE(functions & 0x04, 0u) << "it can be moved";
    shoot("shortcut-openbox.png");
}

// Openbox offers minimise all the same: the modal window comes back at once rather than block the
// application out of sight.
TEST_F(ShortcutWindowX11, MinimisedByTheWindowManagerItComesBack)
{
    open();
    activate();
    ASSERT_TRUE(run("xdotool", { "windowminimize", "--sync", xid() }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window && property("WM_STATE").contains("Normal") && !window->isMinimized(); }, kWait))
        << property("WM_STATE").toStdString();
    EXPECT_TRUE(window && window->isVisible());
}

// Alt+F4, which openbox turns into a close request as it does for the title bar's ×: the edits are thrown
// away exactly as by Cancel, and Illustrator comes back.
TEST_F(ShortcutWindowX11, AltF4ThroughTheWindowManagerActsAsCancel)
{
    writeSetting(kelbotest::kDefaultFile);
    open();
    activate();
    ShortcutContainer& container = *window->ShortcutContainer1();
    ShortcutList& builtIns = container.ListboxBuiltIn()->list();
    builtIns.setListIndex(0);
    // A key typed into the X server for the selected row: F5.
    ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "F5" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return builtIns.row(0).hotkey == QStringLiteral(",map_F5"); }, kWait));
    ASSERT_EQ(ShortcutPrefs::pScriptDic->value(200).hotkey, QStringLiteral(",map_F5"));
    const int before = activations();

    ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "alt+F4" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kWait)) << "the window did not close";
    EXPECT_EQ(readSetting(), kelbotest::kDefaultFile);
    ASSERT_TRUE(ShortcutPrefs::pScriptDic);
    EXPECT_EQ(ShortcutPrefs::pScriptDic->value(200).hotkey, kelbotest::kOptV) << "the edit is thrown away";
    EXPECT_FALSE(App::instance().IsShowShortcutWindow);
    EXPECT_EQ(activations(), before + 1) << "Illustrator brought back";
}

// Tab typed into the X server goes round the lists and buttons, not through a list's cells, and leaves the
// chosen row: the key typed next, once the focus is back in the list, is that row's shortcut.
TEST_F(ShortcutWindowX11, TabGoesRoundTheControlsAndTheNextKeyIsForTheChosenRow)
{
    QByteArray file = kelbotest::kDefaultFile;
    for (const char* name : { "a.jsx", "b.jsx", "c.jsx" })
        file += "\n" + scriptLine(makeScript(name), "", true, false);
    writeSetting(file);
    Preferences::pShortcatWinTop = Preferences::pShortcatWinLeft = 100;
    open();
    activate();
    ShortcutContainer& container = *window->ShortcutContainer1();
    ShortcutList& scripts = container.Listbox1()->list();
    ASSERT_EQ(scripts.RowCount(), 3);
    scripts.setListIndex(1);
    auto press = [&](const char* keys, QWidget* focus) {
        ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", keys }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, kWait))
            << keys << ": the focus went to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
        EXPECT_EQ(scripts.ListIndex(), 1) << keys;
    };
    const QList<QWidget*> round { container.Listbox1(),         container.PushButton1(),
                                  container.PushButtonCancel(), container.PushButtonSave(),
                                  container.ListboxBuiltIn(),   container.Listbox1() };
    for (QWidget* next : round)
        ASSERT_NO_FATAL_FAILURE(press("Tab", next));
    ASSERT_NO_FATAL_FAILURE(press("shift+Tab", container.ListboxBuiltIn()));
    ASSERT_NO_FATAL_FAILURE(press("Tab", container.Listbox1()));

    ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "ctrl+shift+F5" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scripts.row(1).hotkey.isEmpty(); }, kWait));
    EXPECT_EQ(scripts.row(1).hotkey, QStringLiteral("\u2303\u21E7,map_F5"));
    EXPECT_TRUE(scripts.row(0).hotkey.isEmpty() && scripts.row(2).hotkey.isEmpty());
    EXPECT_EQ(scripts.ListIndex(), 1);
}

// Script rows are reordered by dragging them with the mouse; the built-in rows stay, and Save writes the
// file in the new order.
TEST_F(ShortcutWindowX11, DraggingAScriptRowReordersTheSavedFile)
{
    struct Case {
        const char* name;
        int from;
        int onto;
        bool upperHalf; // dropped on the upper half of row `onto` (before it), else on the lower half
        QList<int> order; // the scripts in the saved file, by their place in the file before
    };
    const Case cases[] = {
        { "third above the first", 2, 0, true, { 2, 0, 1 } },
        { "first between the second and the third", 0, 2, true, { 1, 0, 2 } },
        { "first below the last", 0, 2, false, { 1, 2, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArrayList scriptLines;
        for (const char* name : { "a.jsx", "b.jsx", "c.jsx" })
            scriptLines << scriptLine(makeScript(name), "", true, false);
        writeSetting(QByteArray(kelbotest::kDefaultFile) + "\n" + scriptLines.join('\n'));
        Preferences::pShortcatWinTop = Preferences::pShortcatWinLeft = 100;
        open();
        activate();
        ShortcutContainer& container = *window->ShortcutContainer1();
        myListBox* list = container.Listbox1();
        ASSERT_EQ(list->RowCount(), 3);
        auto at = [&](int row, double fraction) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            return list->viewport()->mapToGlobal(
                QPoint(rect.center().x(), rect.top() + int(rect.height() * fraction)));
        };
        const QPoint from = at(c.from, 0.5);
        const QPoint to = at(c.onto, c.upperHalf ? 0.25 : 0.75);
        // Press, move in steps as a hand does, release: one gesture, so the drag's own loop sees it whole.
        // The steps come a moment apart, as a hand makes them: motions queued together reach the list as one,
        // and a list starts a drag only at a second motion.
        QStringList gesture { "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                              "1" };
        for (int step = 1; step <= 8; ++step) {
            const QPoint p = from + (to - from) * step / 8;
            gesture << "mousemove" << QString::number(p.x()) << QString::number(p.y()) << "sleep"
                    << "0.1";
        }
        gesture << "mouseup"
                << "1";
        ASSERT_TRUE(run("xdotool", gesture));
        const QStringList names { "a.jsx", "b.jsx", "c.jsx" };
        QStringList expectedNames;
        for (int i : c.order)
            expectedNames << names.at(i);
        auto shown = [&] {
            QStringList shownNames;
            for (int row = 0; row < list->RowCount(); ++row)
                shownNames << list->list().row(row).name;
            return shownNames;
        };
        KTRY_COMPARE_WITH_TIMEOUT(shown(), expectedNames, kWait);
        EXPECT_EQ(list->ListIndex(), c.order.indexOf(c.from)) << "the dragged row stays selected";
        EXPECT_EQ(container.ListboxBuiltIn()->RowCount(), 2);

        const QPushButton* save = container.PushButtonSave();
        const QPoint click = save->mapToGlobal(save->rect().center());
        ASSERT_TRUE(
            run("xdotool",
                { "mousemove", QString::number(click.x()), QString::number(click.y()), "click", "1" }));
        KTRY_VERIFY_WITH_TIMEOUT(window.isNull(), kWait);
        QByteArrayList expected = kelbotest::kDefaultFile.split('\n');
        for (int i : c.order)
            expected << scriptLines.at(i);
        EXPECT_EQ(readSetting(), expected.join('\n'));
    }
}

// Typing a name into the chooser opens its completion pop-up; Return chooses the file and the pop-up goes
// with the chooser instead of staying over the shortcut window.
TEST_F(ShortcutWindowX11, ChoosersCompletionPopUpGoesAfterReturn)
{
    const QString folder = scriptDir.path();
    makeScript("alpha.jsx");
    makeScript("alpine.jsx");
    QDir().mkpath(folder + "/Tool.scptd/Contents");
    Preferences::pShortcatWinTop = Preferences::pShortcatWinLeft = 100;
    open();
    activate();
    QPointer<QWidget> popup;
    bool typed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* chooser = qobject_cast<ScriptFileChooser*>(QApplication::activeModalWidget());
        if (!chooser || !chooser->isActiveWindow())
            return;
        poll.stop();
        chooser->setDirectory(folder);
        auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setFocus();
        popup = edit->completer()->popup();
        typed = run("xdotool", { "type", "--delay", "80", "alp" }).has_value()
            && QTest::qWaitFor([&] { return popup && popup->isVisible(); }, kWait);
        shoot("chooser-completion.png");
        typed = typed && run("xdotool", { "type", "--delay", "80", "ha.jsx" }).has_value()
            && run("xdotool", { "key", "Return" }).has_value();
        QTimer::singleShot(kWait, chooser, [chooser] {
            if (chooser->isVisible())
                chooser->reject();
        });
    });
    poll.start(20);
    window->ShortcutContainer1()->ListRowButton_Add();
    poll.stop();
    ASSERT_TRUE(typed) << "the completion pop-up never appeared";
    ShortcutList& scripts = window->ShortcutContainer1()->Listbox1()->list();
    ASSERT_EQ(scripts.RowCount(), 1);
    EXPECT_EQ(scripts.row(0).name, QStringLiteral("alpha.jsx"));
    // Watched for a while: the pop-up stayed, or came back once the folder's listing arrived.
    EXPECT_FALSE(QTest::qWaitFor([&] { return popup && popup->isVisible(); }, 1500));
    shoot("chooser-after-return.png");
}

// The preferences window keeps its close box alone, and a close from the window manager drops the edits as
// Cancel does and brings Illustrator back.
TEST_F(ShortcutWindowX11, PreferencesKeepTheirCloseBoxWhichActsAsCancel)
{
    Preferences::pPanelFontSize = 1;
    Preferences::pPrefsWinTop = Preferences::pPrefsWinLeft = 100;
    QPointer<prefsWindow> prefs = prefsWindow::instance();
    prefs->show();
    manage(prefs);
    const uint functions = motifFunctions();
    EXPECT_NE(functions & 0x20, 0u) << "a close box";
    EXPECT_EQ(functions & (0x08 | 0x10), 0u) << "no minimise or zoom";
    activate();
    prefs->PopupSize->setCurrentIndex(0);
    const int before = activations();

    ASSERT_TRUE(run("xdotool", { "key", "--clearmodifiers", "alt+F4" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return prefs.isNull(); }, kWait)) << "the window did not close";
    EXPECT_EQ(Preferences::pPanelFontSize, 1);
    EXPECT_FALSE(App::instance().IsShowPrefsWindow);
    EXPECT_EQ(activations(), before + 1);
}
