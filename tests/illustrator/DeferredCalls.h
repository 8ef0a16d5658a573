#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace linktest {

// Counts the deferred calls that fire on the main loop (their executors' timer events).
class DeferredCallCounter : public QObject
{
public:
    DeferredCallCounter()
    {
        QCoreApplication::instance()->installEventFilter(this);
        // The several-copies alert is modal: dismiss it as the user would, so the calls keep coming.
        QObject::connect(&m_dismiss, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        m_dismiss.start(10);
    }
    ~DeferredCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Runs the event loop for a while and answers how many deferred calls fired meanwhile. The loop runs at
    // least once: a process kept off the processor all that while still fires the calls then due.
    int drain(int milliseconds = 200)
    {
        QDeadlineTimer deadline(milliseconds);
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (!deadline.hasExpired());
        return fired;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && watched->inherits("MainThreadExecutor"))
            ++fired;
        return false;
    }

    int fired = 0;

private:
    QTimer m_dismiss;
};

} // namespace linktest
