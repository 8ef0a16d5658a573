#pragma once

#include "platform/Appearance.h"
#include "platform/Platform.h"
#include "support/FakeAppearance.h"
#include "support/FakePlatform.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A shown window hosting one control away from its edges, with the fake platform installed, so that
// mouse events go through the window system's path (implicit grab, enter and leave).
class ControlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelbotest::installFakePlatform();
        host = std::make_unique<QWidget>();
        host->resize(120, 80);
    }
    void TearDown() override { host.reset(); }

    kelbotest::FakeAppearance& appearance()
    {
        return static_cast<kelbotest::FakeAppearance&>(Platform::appearance());
    }

    void showAt(QWidget* control, QPoint at = QPoint(40, 30))
    {
        control->move(at);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }

    // The pointer enters or leaves the control. Sent directly: the offscreen platform's own enter and
    // leave tracking carries over from one test's window to the next.
    void enter(QWidget* control)
    {
        const QPointF local(5, 5);
        QEnterEvent event(local, control->mapTo(control->window(), local), control->mapToGlobal(local));
        QCoreApplication::sendEvent(control, &event);
    }
    void leave(QWidget* control)
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(control, &event);
    }

    std::unique_ptr<QWidget> host;
};
