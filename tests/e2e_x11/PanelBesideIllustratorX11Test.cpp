// The panel beside the stand-in Illustrator on a real X server with a window manager, driven with real clicks
// and keys: a click on the panel never takes Illustrator's keyboard, the panel's menus stay open until the
// user chooses, and which application is in front follows what the window manager shows.
#include "platform/linux/X11Connection.h"
#include "support/StandinLog.h"
#include "support/X11Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using kelbotest::run;
using kelbotest::staysTrue;
using kelbotest::xdotoolSearch;

bool xdotool(const QStringList& args)
{
    return run("xdotool", args).has_value();
}

// Read straight from the X server, without starting a program: fast enough to time a switch.
xcb_atom_t atom(const char* name)
{
    xcb_connection_t* c = xcbConnection();
    xcb_intern_atom_reply_t* r
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

QList<quint32> windowsProperty(xcb_window_t window, const char* name)
{
    xcb_connection_t* c = xcbConnection();
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    QList<quint32> out;
    if (r && r->format == 32) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
        out = QList<quint32>(v, v + xcb_get_property_value_length(r) / 4);
    }
    free(r);
    return out;
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(xcbConnection())).data->root;
}

quint32 activeWindow()
{
    return windowsProperty(root(), "_NET_ACTIVE_WINDOW").value(0);
}

bool viewable(quint32 window)
{
    xcb_connection_t* c = xcbConnection();
    xcb_get_window_attributes_reply_t* r
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return v;
}

QString windowName(quint32 window)
{
    xcb_connection_t* c = xcbConnection();
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    QString name;
    if (r && r->format == 8)
        name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                 xcb_get_property_value_length(r));
    free(r);
    return name;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0
        : v.size() % 2 ? v.at(v.size() / 2)
                       : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

class PanelBesideIllustrator : public kelbotest::X11Session
{
protected:
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(kelboFolder));
        QFile f(QDir(kelboFolder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Kelbo and the stand-in Illustrator, Illustrator in front and the panel shown for it.
    void startWithIllustratorInFront()
    {
        aiWindow = startStandin(ai, bundle, "com.adobe.illustrator", aiLog);
        ASSERT_FALSE(aiWindow.isEmpty());
        ASSERT_TRUE(launchKelbo());
        ASSERT_TRUE(ai.waitUntilJoined());
        activate(aiWindow);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel().isEmpty(); }, kWait)) << kelboWindows();
        // Made anew for each switch Kelbo hears of: a frame read or a click sent meanwhile meets none.
        ASSERT_FALSE(kelbotest::settledGeometry([this] { return panel(); }).isEmpty()) << kelboWindows();
    }
    // Kelbo's own process, or its change log's helper.
    bool isKelbos(qint64 pid) const
    {
        return pid == kelbo.processId() || kelbotest::childProcesses(kelbo.processId()).contains(pid);
    }
    // Kelbo's visible windows whose name matches ("^Script$" is the panel).
    QStringList kelboWindows(const QString& pattern) const
    {
        const QRegularExpression name(pattern);
        QStringList out;
        for (const quint32 w : windowsProperty(root(), "_NET_CLIENT_LIST"))
            if (isKelbos(windowsProperty(w, "_NET_WM_PID").value(0)) && viewable(w)
                && name.match(windowName(w)).hasMatch())
                out << QString::number(w);
        return out;
    }
    QString panel() const { return kelboWindows("^Script$").value(0); }
    // A pop-up menu of Kelbo's: a window of its own that the window manager does not manage.
    QString popUp() const
    {
        xcb_connection_t* c = xcbConnection();
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr);
        QString found;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && found.isEmpty(); ++i) {
            const xcb_window_t w = xcb_query_tree_children(tree)[i];
            xcb_get_window_attributes_reply_t* a
                = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            if (a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE
                && isKelbos(windowsProperty(w, "_NET_WM_PID").value(0)))
                found = QString::number(w);
            free(a);
        }
        free(tree);
        return found;
    }
    std::string kelboWindows() const
    {
        if (kelbo.state() != QProcess::Running)
            return "Kelbo has ended";
        QStringList out;
        for (const QString& w : xdotoolSearch({ "--pid", QString::number(kelbo.processId()) }))
            out << w + " '" + windowName(w.toUInt()) + "'" + (viewable(w.toUInt()) ? " shown" : "");
        return out.join(", ").toStdString();
    }
    QRect geometry(const QString& window) const { return kelbotest::windowGeometry(window); }
    // Clicks at a point of a window, in its own coordinates.
    void click(const QString& window, int x, int y, int button = 1, int repeat = 1)
    {
        EXPECT_TRUE(xdotool({ "mousemove", "--sync", "--window", window, QString::number(x),
                              QString::number(y), "click", "--repeat", QString::number(repeat), "--delay",
                              "80", QString::number(button) }));
    }
    // Illustrator is the active window and what is typed now lands in its document.
    void expectIllustratorKeepsTheKeyboard(const QString& marker)
    {
        EXPECT_EQ(QString::number(activeWindow()), aiWindow) << marker.toStdString();
        EXPECT_TRUE(xdotool({ "type", "--delay", "20", marker }));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                ai.tell("document");
                const QList<QJsonObject> docs = kelbotest::readLog(aiLog, "event", "document");
                return !docs.isEmpty() && docs.last().value("text").toString().contains(marker);
            },
            10000))
            << marker.toStdString() << " typed after the action did not reach Illustrator's document";
    }
    // Clicks an item of the pop-up menu open now, given the menu's items ("-" a separator): the same toolkit
    // lays the same items out alike in this process.
    static void fill(QMenu& replica, const QStringList& items)
    {
        for (const QString& text : items)
            text == "-" ? replica.addSeparator() : replica.addAction(text);
    }
    // Whether the menu open now is the one of these items, by its height: after a key the menu bar changes
    // its menu a moment later, and until then the menu before is open.
    bool menuOf(const QStringList& items) const
    {
        QMenu replica;
        fill(replica, items);
        const QString menu = popUp();
        return !menu.isEmpty() && geometry(menu).height() == replica.sizeHint().height();
    }
    void choose(const QStringList& items, int index)
    {
        QMenu replica;
        fill(replica, items);
        const QRect item = replica.actionGeometry(replica.actions().at(index));
        const QString menu = popUp();
        ASSERT_FALSE(menu.isEmpty());
        xcb_connection_t* c = xcbConnection();
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, menu.toUInt()), nullptr);
        ASSERT_TRUE(g);
        const QPoint at = QPoint(g->x, g->y) + QPoint(20, item.center().y());
        free(g);
        EXPECT_TRUE(xdotool(
            { "mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1" }));
    }
    void dragPanel(int fromX, int fromY, int dx, int dy)
    {
        EXPECT_TRUE(xdotool({ "mousemove", "--sync", "--window", panel(), QString::number(fromX),
                              QString::number(fromY), "mousedown", "1" }));
        EXPECT_TRUE(xdotool({ "mousemove_relative", "--sync", QString::number(dx), QString::number(dy) }));
        EXPECT_TRUE(xdotool({ "mouseup", "1" }));
    }
    int runs(const QString& path) const
    {
        int n = 0;
        for (const QJsonObject& o : kelbotest::readLog(aiLog, "op", "doJavaScriptFile"))
            n += o.value("path").toString() == path;
        return n;
    }
    // Kelbo's pop-up menu opens and is still open a second later.
    void expectPopUpStaysOpen(const std::string& what)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !popUp().isEmpty(); }, kWait))
            << what << ": " << kelboWindows();
        EXPECT_TRUE(staysTrue([&] { return !popUp().isEmpty(); }, 1000)) << what << " closed by itself";
    }

    QString aiWindow;
};

// The demo Scripts folder in the panel's one name order: Hello, Selection Length, Text Tools. The list starts
// at y 38; these points lie inside the rows for row heights from 21 to 23.
int rowY(int row)
{
    return std::array { 45, 66, 88 }.at(row);
}

const QStringList kAdvancedMenu { "Show in Finder",
                                  "Register Keyboard Shortcut...",
                                  "-",
                                  "Hide Script Panel",
                                  "-",
                                  "Preferences…",
                                  "Keyboard Shortcut…",
                                  "-",
                                  "Quit" };

} // namespace

TEST_F(PanelBesideIllustrator, ClickingDraggingAndResizingThePanelLeaveTheKeyboardWithIllustrator)
{
    startWithIllustratorInFront();
    expectIllustratorKeepsTheKeyboard("k0");

    click(panel(), 60, rowY(1));
    expectIllustratorKeepsTheKeyboard("k1");

    click(panel(), 60, rowY(0), 1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs(scripts + "/Hello.jsx") == 1; }, kWait))
        << "a double-click runs the row's script";
    expectIllustratorKeepsTheKeyboard("k2");

    const QRect before = geometry(panel());
    EXPECT_TRUE(xdotool({ "mousemove", "--sync", "--window", panel(), "150", "8", "mousedown", "1" }));
    EXPECT_TRUE(xdotool({ "mousemove_relative", "--sync", "40", "30" }));
    EXPECT_TRUE(xdotool({ "mouseup", "1" }));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return geometry(panel()).topLeft() == before.topLeft() + QPoint(40, 30); }, 10000))
        << "the title strip moves the panel";
    expectIllustratorKeepsTheKeyboard("k3");

    const QRect moved = geometry(panel());
    EXPECT_TRUE(xdotool({ "mousemove", "--sync", "--window", panel(), QString::number(moved.width() - 5),
                          QString::number(moved.height() - 5), "mousedown", "1" }));
    EXPECT_TRUE(xdotool({ "mousemove_relative", "--sync", "30", "20" }));
    EXPECT_TRUE(xdotool({ "mouseup", "1" }));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return geometry(panel()).size() == moved.size() + QSize(30, 20); }, 10000))
        << "the grip resizes the panel";
    expectIllustratorKeepsTheKeyboard("k4");
    EXPECT_TRUE(staysTrue([&] { return !panel().isEmpty(); }, 500)) << kelboWindows();
}

TEST_F(PanelBesideIllustrator, ThePanelsMenusStayOpenUntilTheUserChooses)
{
    startWithIllustratorInFront();
    // The gear: one click opens its menu, and it stays until an item is chosen.
    const QRect frame = geometry(panel());
    click(panel(), frame.width() - 11, 25);
    expectPopUpStaysOpen("the gear menu");
    EXPECT_FALSE(panel().isEmpty()) << "the panel stays while its menu is open";
    choose(kAdvancedMenu, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kelboWindows("Preferences").isEmpty(); }, kWait))
        << kelboWindows();
    key("Escape");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return kelboWindows("Preferences").isEmpty() && !panel().isEmpty(); }, kWait))
        << "back to Illustrator with its panel: " << kelboWindows();

    // The row context menu. Kelbo hears of the switches that closing Preferences made a moment after the window
    // manager: until then its panel may hide and come back with its list made anew, and a click on a row of
    // the list being made finds none.
    activate(aiWindow);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return staysTrue(
                [&] { return QString::number(activeWindow()) == aiWindow && !panel().isEmpty(); }, 1000);
        },
        kWait))
        << kelboWindows();
    click(panel(), 60, rowY(0), 3);
    expectPopUpStaysOpen("the row context menu");
    choose({ "Show in Finder", "Register Keyboard Shortcut..." }, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kelboWindows("Keyboard Shortcut").isEmpty(); }, kWait))
        << kelboWindows();
}

TEST_F(PanelBesideIllustrator, AFolderPopUpMenuInSingleClickModeRunsTheChosenScript)
{
    // Settings as Kelbo writes them, with single clicks and a flat list.
    ASSERT_NO_FATAL_FAILURE(startKelbo());
    kelbotest::stopProgram(kelbo);
    QFile pref(QDir(kelboFolder).filePath("Kelbo.pref"));
    ASSERT_TRUE(pref.open(QIODevice::ReadOnly));
    QJsonObject settings = QJsonDocument::fromJson(pref.readAll()).object();
    pref.close();
    ASSERT_TRUE(settings.contains("SingleClick"));
    settings["SingleClick"] = true;
    settings[QStringLiteral(u"\uFF57indowSetting:Hierarchical")] = false;
    writeFile("Kelbo.pref", QJsonDocument(settings).toJson());
    startWithIllustratorInFront();
    dragPanel(geometry(panel()).width() - 5, geometry(panel()).height() - 5, 0, 100); // room for every row
    click(panel(), 60, rowY(2)); // Text Tools
    expectPopUpStaysOpen("the folder pop-up menu");
    choose({ "Insert Date", "Upper Case" }, 1);
    const QString script = scripts + "/Text Tools/Upper Case.jsx";
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs(script) == 1; }, kWait))
        << "the chosen script ran: " << kelbotest::readLog(aiLog).size() << " log lines";
    EXPECT_EQ(QString::number(activeWindow()), aiWindow);
}

// Window ▸ Show Script Panel from one of Kelbo's own windows while the panel is hidden: Illustrator comes to
// the front with its panel, and its shortcuts work at once.
TEST_F(PanelBesideIllustrator, ShowScriptPanelFromAKelboWindowShowsThePanelForIllustrator)
{
    const QString script = scripts + "/Hello.jsx";
    writeFile("Shortcut.setting", kelbotest::shortcutSettingWithScriptOnF5(script));
    startWithIllustratorInFront();

    // Kelbo's change-log window, opened from the menu bar of its preferences window.
    click(panel(), geometry(panel()).width() - 11, 25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popUp().isEmpty(); }, kWait));
    choose(kAdvancedMenu, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kelboWindows("Preferences").isEmpty(); }, kWait));
    const QString prefs = kelboWindows("Preferences").value(0);
    click(prefs, 15, 10); // the menu bar's first menu
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popUp().isEmpty(); }, kWait));
    key("Right Right Right"); // to the Help menu
    const QStringList helpMenu { "Website", "Change Log" };
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuOf(helpMenu); }, kWait));
    choose(helpMenu, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kelboWindows("Change Log").isEmpty(); }, kWait))
        << kelboWindows();
    activate(prefs);
    key("Escape");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return kelboWindows("Preferences").isEmpty() && !panel().isEmpty(); }, kWait))
        << kelboWindows();

    // The panel hidden by its shortcut, then the change-log window in front.
    activate(aiWindow);
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel().isEmpty(); }, kWait)) << kelboWindows();
    const QString changeLog = kelboWindows("Change Log").value(0);
    activate(changeLog);
    ASSERT_EQ(QString::number(activeWindow()), changeLog);

    click(changeLog, 15, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popUp().isEmpty(); }, kWait));
    key("Right Right"); // to the Window menu
    const QStringList windowMenu { "Minimize", "Zoom", "-", "Bring All to Front", "-", "Show Script Panel",
                                   "Reset Script Panel Position" };
    ASSERT_TRUE(QTest::qWaitFor([&] { return menuOf(windowMenu); }, kWait));
    choose(windowMenu, 5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QString::number(activeWindow()) == aiWindow; }, kWait))
        << "Illustrator in front";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel().isEmpty(); }, kWait)) << kelboWindows();
    EXPECT_TRUE(staysTrue([&] { return !panel().isEmpty(); }, 1000)) << "the panel stays: " << kelboWindows();

    key("super+alt+F5");
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs(script) == 1; }, kWait)) << "the script's shortcut works";
    key("super+alt+F11");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel().isEmpty(); }, kWait)) << "the panel's shortcut works";
}

// How fast the panel follows a switch, as the X server shows it: from the window manager's change of the
// active window to the panel's window unmapped (another application) or a new panel shown (Illustrator).
TEST_F(PanelBesideIllustrator, ThePanelFollowsASwitchAtOnce)
{
    startWithIllustratorInFront();
    const QString notesWindow = startStandin(other, work.filePath("Notes/Notes.app"), "com.example.notes",
                                             work.filePath("notes.log"));
    ASSERT_FALSE(notesWindow.isEmpty());
    const quint32 ai = aiWindow.toUInt();
    const quint32 notes = notesWindow.toUInt();
    const qint64 kelboPid = kelbo.processId();
    activate(aiWindow); // the window manager gave the new window the focus

    auto shownPanel = [&]() -> quint32 {
        for (const quint32 w : windowsProperty(root(), "_NET_CLIENT_LIST"))
            if (windowsProperty(w, "_NET_WM_PID").value(0) == kelboPid && windowName(w) == "Script"
                && viewable(w))
                return w;
        return 0;
    };
    // Starts the switch and times it from the moment the window manager makes the window active.
    auto timeSwitch = [&](quint32 to, const std::function<bool()>& done) -> double {
        QProcess switcher;
        switcher.start("xdotool", { "windowactivate", QString::number(to) });
        QElapsedTimer clock;
        clock.start();
        while (activeWindow() != to && clock.elapsed() < kWait)
            QThread::usleep(200);
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < kWait)
            QThread::usleep(200);
        const double ms = t.nsecsElapsed() / 1e6;
        switcher.waitForFinished(kWait);
        return ms;
    };

    QList<double> hide, show;
    for (int i = 0; i < 20; ++i) {
        quint32 shown = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shown = shownPanel()) != 0; }, kWait)) << kelboWindows();
        hide << timeSwitch(notes, [&] { return !viewable(shown); });
        show << timeSwitch(ai, [&] { return shownPanel() != 0; });
    }
    const double hideMs = median(hide);
    const double showMs = median(show);
    RecordProperty("switchAwayToPanelHiddenMedianMs", QString::number(hideMs, 'f', 1).toStdString());
    RecordProperty("activationToPanelShownMedianMs", QString::number(showMs, 'f', 1).toStdString());
    std::cout << "switch away -> panel hidden, median of 20: " << hideMs
              << " ms; activation -> panel shown: " << showMs << " ms\n";
    EXPECT_LT(hideMs, 50);
}
