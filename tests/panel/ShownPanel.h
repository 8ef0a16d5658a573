#pragma once

#include "PanelFixture.h"
#include "panel/PanelWindow.h"
#include "support/SwitchWatcherTeardown.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// A real panel window, shown, listing the fixture's Scripts folder; its runs are recorded in ran.
class ShownPanel : public PanelFixture
{
protected:
    void TearDown() override
    {
        closePanel();
        kelbotest::stopSwitchWatcher();
        PanelFixture::TearDown();
    }

    void showPanel(int listSize, const QRect& frame)
    {
        closePanel();
        Preferences::pPanelFontSize = listSize;
        Preferences::pPanelLeft = frame.left();
        Preferences::pPanelTop = frame.top();
        Preferences::pPanelWidth = frame.width();
        Preferences::pPanelHeight = frame.height();
        panel = PanelWindow::instance();
        panel->list.runners.doJavascript = [this](const FolderItem& f) { ran << f.Name(); };
        panel->setScriptAI(app());
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    }
    void closePanel()
    {
        if (panel)
            panel->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs fn on the next pop-up menu as soon as it is open (at most five seconds from now).
    static void onNextMenu(const std::function<void(QMenu*)>& fn)
    {
        auto* poll = new QTimer(qApp);
        const auto deadline = std::make_shared<QDeadlineTimer>(5000);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, fn] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu && !deadline->hasExpired())
                return;
            poll->deleteLater();
            if (!menu) {
                ADD_FAILURE() << "no menu opened";
                return;
            }
            fn(menu);
        });
        poll->start(5);
    }
    // Chooses the item of an open menu as the user does, by keyboard.
    static void choose(QMenu* menu, QAction* item)
    {
        menu->setActiveAction(item);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    }
    // The item of a menu with that tag; none when it has none.
    static QAction* itemTagged(QMenu* menu, int tag)
    {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->data().toInt() == tag)
                return a;
        return nullptr;
    }

    QPointer<PanelWindow> panel;
};
