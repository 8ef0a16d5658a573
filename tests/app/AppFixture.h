/*
 * Shared pieces for the application tests. AppTest installs the fake platform and runs early
 * startup before each test, then closes visible windows and flushes deferred deletes afterward.
 * desktop() reaches the fake desktop, and ModalAnswerer polls every 10 ms to answer the next
 * message box.
 */
#pragma once

#include "app/App.h"
#include "support/FakeDesktop.h"
#include "support/FakePlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace apptest {

inline kelbotest::FakeDesktop& desktop()
{
    // Valid only once installFakePlatform has run, as AppTest::SetUp does.
    return static_cast<kelbotest::FakeDesktop&>(Platform::desktop());
}

// Answers the next modal message box: hands it to inspect, then clicks the button with that text.
class ModalAnswerer : public QObject
{
public:
    ModalAnswerer(const QString& buttonText, std::function<void(QMessageBox*)> inspect = {})
        : m_buttonText(buttonText)
        , m_inspect(std::move(inspect))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    bool answered() const { return m_answered; }

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The timer stops before the box is answered, so each answerer handles only one box.
        m_timer.stop();
        if (m_inspect)
            m_inspect(box);
        for (QAbstractButton* b : box->buttons())
            if (b->text() == m_buttonText) {
                m_answered = true;
                b->click();
                return;
            }
        // When no button has the text, the box is rejected and answered() stays false.
        box->reject();
    }

    QString m_buttonText;
    std::function<void(QMessageBox*)> m_inspect;
    QTimer m_timer;
    bool m_answered = false;
};

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kelbotest::installFakePlatform();
        App::instance()._EarlyStartup();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() != Qt::Popup)
                w->close();
        // Destroys what closing scheduled with deleteLater before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace apptest
