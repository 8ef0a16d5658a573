// Each way to quit, run through the real event loop: the windows close first (the panel stores its frame,
// also while hidden) and then the settings are saved. The application quits once per process, and ctest runs
// each test in a process of its own.
#include "app/App.h"
#include "app/MainMenuBar.h"
#include "panel/PanelWindow.h"
#include "prefs/Preferences.h"
#include "support/FakeDesktop.h"
#include "support/FakePlatform.h"
#include "support/FakeWorkspace.h"
#include "support/StandinIllustrator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// SetUp starts the application fully and activates a demo installation so the panel shows, then
// moves the panel by (37, 23). A saved place equal to `moved` therefore shows that the quit stored
// the panel's current frame, not the frame it started with.
class QuitPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Once the application has quit, it can't start again in this process, so every later test
        // here is skipped.
        if (App::instance().isQuitting())
            GTEST_SKIP() << "this process has quit already; run each test in a process of its own";
        kelbotest::installFakePlatform();
        desktop().support = support.path();
        App::instance()._EarlyStartup();
        App::instance()._FinishLaunching();
        const kelbotest::DemoInstallation demo = kelbotest::copyDemoInstallation(installations.path());
        bundle = demo.bundle;
        workspace().launch("com.adobe.illustrator", bundle);
        workspace().activate(bundle);
        QPointer<PanelWindow> panel = PanelWindow::existing();
        ASSERT_TRUE(panel && panel->isVisible());
        moved = panel->pos() + QPoint(37, 23);
        panel->move(moved);
    }

    static kelbotest::FakeDesktop& desktop()
    {
        return static_cast<kelbotest::FakeDesktop&>(Platform::desktop());
    }
    static kelbotest::FakeWorkspace& workspace()
    {
        return static_cast<kelbotest::FakeWorkspace&>(Platform::workspace());
    }

    // Runs the event loop, quits the way given once it runs, and answers whether the loop ended by it.
    bool quitBy(const std::function<void()>& how)
    {
        // The quit action is queued with a zero delay, so it runs only after exec has started the
        // loop. If the loop is still running after 60 seconds, the guard ends it with 99 and the
        // function answers false.
        QTimer::singleShot(0, qApp, how);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        guard.start(60000);
        return QApplication::exec() == 0;
    }

    // Chooses the item with that tag from the pop-up menu the next call opens.
    static void chooseFromNextMenu(int tag)
    {
        // The poll is started before the menu exists and checks every 10 ms until a pop-up menu is
        // active. It then deletes itself, so it acts on that one menu only.
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, tag] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->deleteLater();
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->data().toInt() == tag && a->text() == "Quit") {
                    menu->setActiveAction(a);
                    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(menu, &enter);
                    return;
                }
            // When no item matches, the menu is closed so the call that opened it returns. The
            // test then fails through quitBy's guard or through the saved values.
            menu->close();
        });
        poll->start(10);
    }

    QJsonObject saved() const
    {
        QFile file(QDir(support.path()).filePath("Velmora/Kelbo/Kelbo.pref"));
        // A missing or unreadable file gives an empty object, so savedPlace then answers (0, 0).
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    QPoint savedPlace() const
    {
        const QJsonObject s = saved();
        return { s.value(QString::fromUtf8("\xEF\xBD\x97indowSetting:Left")).toInt(),
                 s.value(QString::fromUtf8("\xEF\xBD\x97indowSetting:Top")).toInt() };
    }

    QTemporaryDir support;
    QTemporaryDir installations;
    QString bundle;
    QPoint moved;
};

} // namespace

TEST_F(QuitPathTest, TheGearMenusQuit)
{
    QPointer<PanelWindow> panel = PanelWindow::existing();
    ASSERT_TRUE(quitBy([panel] {
        // The poll is armed before popupAdvanced opens the menu, so the menu is found once it
        // shows. The QPointer guards against the panel already being gone.
        chooseFromNextMenu(6);
        if (panel)
            panel->popupAdvanced(true);
    }));
    EXPECT_EQ(savedPlace(), moved);
    EXPECT_EQ(saved().value(QString::fromUtf8("\xEF\xBD\x97indowSetting:HidePanel")), QJsonValue(false));
}

TEST_F(QuitPathTest, TheFileMenusQuitWithThePanelHiddenForAnotherApplication)
{
    // Activating another application hides the panel without closing it. The quit must still store
    // the moved place.
    workspace().launch("com.example.notes", "/Applications/Notes.app");
    workspace().activate("/Applications/Notes.app");
    ASSERT_TRUE(PanelWindow::existing());
    ASSERT_FALSE(PanelWindow::existing()->isVisible()) << "hidden, not closed";
    ASSERT_TRUE(quitBy([] { MainMenuBar::MainMenuBar()->choose("FileQuit"); }));
    EXPECT_EQ(savedPlace(), moved);
}

TEST_F(QuitPathTest, TheTrayMenusQuit)
{
    ASSERT_TRUE(quitBy([] {
        QMenu* menu = desktop().requestDockMenu();
        ASSERT_TRUE(menu);
        // The Quit item is expected to be the last action of the dock menu.
        QAction* quit = menu->actions().constLast();
        ASSERT_EQ(quit->text(), "Quit");
        quit->trigger();
    }));
    EXPECT_EQ(savedPlace(), moved);
}

TEST_F(QuitPathTest, TheDesktopsQuitRequest)
{
    // The desktop's quit handler is called directly, as a quit request from the system would call
    // it.
    ASSERT_TRUE(quitBy([] { desktop().quitHandler(); }));
    EXPECT_EQ(savedPlace(), moved);
}
