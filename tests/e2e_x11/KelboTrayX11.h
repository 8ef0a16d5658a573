#pragma once

// The real Kelbo under a window manager with the desktop's tray, driven as a user would: the stand-in
// Illustrator brought to the front, the panel dragged and resized, the tray menu's entries clicked.
#include "app/MainMenuBar.h"
#include "support/X11Session.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>

namespace kelbotest {

class KelboTrayX11 : public X11Session
{
protected:
    void TearDown() override
    {
        kelbotest::stopProgram(kelbo);
        ai.stop();
        kelbotest::stopProgram(tray);
        X11Session::TearDown();
    }

    // The stand-in Illustrator in front, and the panel Kelbo shows for it once it has settled: the panel is
    // made anew for each switch Kelbo hears of, and a frame read or a drag sent meanwhile meets none.
    void bringIllustrator()
    {
        if (aiWindow.isEmpty()) {
            ASSERT_TRUE(ai.start(env, bundle, aiLog));
            aiWindow = standinWindow(ai, bundle);
            ASSERT_FALSE(aiWindow.isEmpty());
        }
        // Kelbo may have just started: the activation counts once the stand-in has joined its desktop.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                run("xdotool", { "windowactivate", "--sync", aiWindow });
                return !panel().isEmpty();
            },
            kWait))
            << "the panel shows for Illustrator";
        ASSERT_FALSE(settledFrame().isEmpty()) << "the panel stays shown for Illustrator";
    }
    // A visible window of Kelbo's by its name; never the tray icon, which may be found by the same name.
    QString kelboWindow(const QString& name) const
    {
        for (const QString& w : visibleKelboWindows(name))
            if (windowGeometry(w).width() >= 100)
                return w;
        return {};
    }
    QString panel() const { return kelboWindow("^Script$"); }
    // Waits for a window of Kelbo's by its name; empty if none came.
    QString waitForKelboWindow(const QString& name) const
    {
        QString window;
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                window = kelboWindow(name);
                return !window.isEmpty();
            },
            kWait);
        return window;
    }
    static QString activeWindow()
    {
        return run("xdotool", { "getactivewindow" }).value_or(QString()).trimmed();
    }
    // Waits until the panel's frame is that one; the frame seen last otherwise.
    QRect waitForFrame(const QRect& want) const
    {
        QRect seen;
        // The caller compares what was seen last.
        [[maybe_unused]] const bool reached = QTest::qWaitFor(
            [&] {
                seen = windowGeometry(panel());
                return seen == want;
            },
            kWait);
        return seen;
    }
    // Presses at from (in the panel), moves the pointer in four equal steps and releases it at from + by.
    void drag(const QPoint& from, const QPoint& by)
    {
        const QString w = panel();
        ASSERT_FALSE(w.isEmpty());
        QStringList args { "mousemove", "--window", w, QString::number(from.x()), QString::number(from.y()),
                           "mousedown", "1" };
        for (int step = 1; step <= 4; ++step)
            args << "mousemove_relative"
                 << "--" << QString::number(by.x() / 4) << QString::number(by.y() / 4);
        args << "mouseup"
             << "1";
        ASSERT_TRUE(run("xdotool", args));
    }
    // Openbox's own resize: Alt held, the right button dragged from a point of the panel. Openbox takes the
    // pointer over only once the drag has begun: steps sent all at once end before its resize starts, so they
    // come at a hand's pace.
    void altRightDrag(const QPoint& from, const QPoint& by)
    {
        const QString w = panel();
        ASSERT_FALSE(w.isEmpty());
        QStringList args {
            "mousemove", "--window",  w,  QString::number(from.x()), QString::number(from.y()), "keydown",
            "alt",       "mousedown", "3"
        };
        for (int step = 1; step <= 4; ++step)
            args << "sleep"
                 << "0.1"
                 << "mousemove_relative"
                 << "--" << QString::number(by.x() / 4) << QString::number(by.y() / 4);
        args << "sleep"
             << "0.1"
             << "mouseup"
             << "3"
             << "keyup"
             << "alt";
        ASSERT_TRUE(run("xdotool", args));
    }
    // The panel's frame once it shows and has stopped changing; the frame seen last otherwise.
    QRect settledFrame() const
    {
        return kelbotest::settledGeometry([this] { return panel(); });
    }
    void doubleClickHeader()
    {
        ASSERT_TRUE(
            run("xdotool", { "mousemove", "--window", panel(), "150", "25", "click", "--repeat", "2", "1" }));
    }
    void quitBySignal(int sig)
    {
        const qint64 pid = kelbo.processId();
        ASSERT_GT(pid, 0) << "Kelbo ended by itself";
        ::kill(pid_t(pid), sig);
        ASSERT_TRUE(kelbo.waitForFinished(kWait));
        ASSERT_EQ(kelbo.exitCode(), 0);
    }
    // The desktop's tray: trayer, holding the tray selection once its window is up.
    void startTray()
    {
        tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray.start("trayer",
                   { "--edge", "bottom", "--align", "right", "--widthtype", "request", "--height", "24",
                     "--SetDockType", "true", "--expand", "true" });
        ASSERT_TRUE(tray.waitForStarted(kWait));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !trayWindows().isEmpty() || tray.state() == QProcess::NotRunning; }, kWait));
        ASSERT_EQ(tray.state(), QProcess::Running) << "trayer did not start";
    }
    // Kelbo started once the tray is up, its icon shown there.
    void startKelboBesideTheTray()
    {
        startTray();
        if (HasFatalFailure())
            return;
        startKelbo();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !trayIcon().isEmpty(); }, kWait))
            << "Kelbo's icon in the tray";
    }
    QStringList trayWindows() const { return xdotoolSearch({ "--pid", QString::number(tray.processId()) }); }
    // Kelbo's icon as the tray shows it: one of Kelbo's windows inside one of the tray's.
    QString trayIcon() const
    {
        QSet<qulonglong> inTray;
        for (const QString& w : trayWindows()) {
            const std::optional<QString> tree = run("xwininfo", { "-tree", "-id", w });
            if (!tree)
                continue;
            for (const QString& line : tree->split('\n')) {
                const QString id = line.trimmed().section(' ', 0, 0);
                if (id.startsWith("0x"))
                    inTray.insert(id.mid(2).toULongLong(nullptr, 16));
            }
        }
        for (const QString& w :
             xdotoolSearch({ "--onlyvisible", "--pid", QString::number(kelbo.processId()) }))
            if (inTray.contains(w.toULongLong()))
                return w;
        return {};
    }
    // Waits for a window of Kelbo's that was not there before (a menu that has opened); none when none came.
    QString waitForNewWindow(const QStringList& before) const
    {
        QString opened;
        [[maybe_unused]] const bool came = QTest::qWaitFor(
            [&] {
                for (const QString& w : visibleKelboWindows())
                    if (!before.contains(w))
                        opened = w;
                return !opened.isEmpty();
            },
            kWait);
        return opened;
    }
    // Opens the tray icon's menu and clicks the entry that many entries up from its end. Where an entry lies
    // is measured on a menu of the same rows in this process (same toolkit, style and fonts): keys typed
    // while the menu is still taking the keyboard would be lost.
    void chooseFromTrayMenu(int fromEnd)
    {
        const QString icon = trayIcon();
        ASSERT_FALSE(icon.isEmpty()) << "no tray icon";
        const QStringList before = visibleKelboWindows();
        ASSERT_TRUE(run("xdotool", { "mousemove", "--window", icon, "8", "8", "click", "3" }));
        const QString menuWindow = waitForNewWindow(before);
        ASSERT_FALSE(menuWindow.isEmpty()) << "the tray menu opened";

        // The application's eleven entries with their separators, then the separator and Quit of the tray.
        QMenu model;
        QList<QAction*> entries;
        for (const char* row : { "T", "T", "-", "T", "T", "-", "T", "T", "T", "-", "T", "-", "T" }) {
            if (QByteArray(row) == "-")
                model.addSeparator();
            else
                entries << model.addAction(QStringLiteral("Entry"));
        }
        model.ensurePolished();
        model.adjustSize();
        const QRect target = model.actionGeometry(entries.value(entries.size() - 1 - fromEnd));
        const QRect menu = windowGeometry(menuWindow);
        ASSERT_EQ(menu.height(), model.sizeHint().height()) << "the tray menu has the rows measured";
        ASSERT_TRUE(run("xdotool",
                        { "mousemove", "--window", menuWindow, QString::number(menu.width() / 2),
                          QString::number(target.center().y()), "click", "1" }));
    }
    // Clicks the menu of that name in the window's menu bar, then its item of that name, and waits for the
    // menu to close.
    void chooseFromMenuBar(const QString& window, const QString& menuName, const QString& itemName)
    {
        QString popup;
        clickInMenuBar(window, menuName, itemName, popup);
        if (HasFatalFailure())
            return;
        // Keys typed while the menu still holds the keyboard would go to it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleKelboWindows().contains(popup); }, kWait))
            << "the " << menuName.toStdString() << " menu closed once " << itemName.toStdString()
            << " was clicked";
    }
    // Clicks the menu of that name in the window's menu bar, then its item of that name; the menu's window.
    // Where they lie is measured on the same menus in this process (same toolkit, style, fonts and texts).
    void clickInMenuBar(const QString& window, const QString& menuName, const QString& itemName,
                        QString& popup)
    {
        ASSERT_FALSE(window.isEmpty());
        MainMenuBar::MenuBar* menus = MainMenuBar::MainMenuBar();
        QWidget host;
        QMenuBar* bar = menus->createMenuBar(&host);
        bar->resize(windowGeometry(window).width(), bar->sizeHint().height());
        QAction* title = menus->item(menuName);
        ASSERT_TRUE(title && title->menu());
        const QPoint at = bar->actionGeometry(title).center();
        const QStringList before = visibleKelboWindows();
        ASSERT_TRUE(run("xdotool",
                        { "mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
                          "click", "1" }));
        popup = waitForNewWindow(before);
        ASSERT_FALSE(popup.isEmpty()) << "the " << menuName.toStdString() << " menu opened";
        QMenu* menu = title->menu();
        menu->ensurePolished();
        menu->adjustSize();
        const QRect row = menu->actionGeometry(menus->item(itemName));
        ASSERT_EQ(windowGeometry(popup).height(), menu->sizeHint().height())
            << "the menu has the rows measured";
        ASSERT_TRUE(run("xdotool",
                        { "mousemove", "--window", popup, QString::number(windowGeometry(popup).width() / 2),
                          QString::number(row.center().y()), "click", "1" }));
    }
    // The preferences window, opened from the tray menu; it is modal while it is open.
    QString openPreferences()
    {
        chooseFromTrayMenu(6);
        return waitForKelboWindow("Preferences$");
    }
    // Waits until the window is the active one and so takes the keyboard.
    bool becomesActive(const QString& window) const
    {
        return QTest::qWaitFor([&] { return !window.isEmpty() && activeWindow() == window; }, kWait);
    }
    QJsonObject saved() const
    {
        QFile file(QDir(kelboFolder).filePath("Kelbo.pref"));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    static QString settingKey(const char* name)
    {
        return QString::fromUtf8("\xEF\xBD\x97indowSetting:") + name;
    }
    QRect savedFrame() const
    {
        const QJsonObject s = saved();
        return QRect(s.value(settingKey("Left")).toInt(), s.value(settingKey("Top")).toInt(),
                     s.value(settingKey("Width")).toInt(), s.value(settingKey("Height")).toInt());
    }

    QString aiWindow;
    QProcess tray;
};

} // namespace kelbotest
