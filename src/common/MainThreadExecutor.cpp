#include "common/MainThreadExecutor.h"

#include <QCoreApplication>

void MainThreadExecutor::Execute(std::shared_ptr<NekoCallback> callback)
{
    new MainThreadExecutor(std::move(callback));
}

// Parented to the application so that it lives on the main thread and goes with the application if it
// never fires.
MainThreadExecutor::MainThreadExecutor(std::shared_ptr<NekoCallback> callback)
    : QTimer(QCoreApplication::instance())
{
    CB = std::move(callback);
    setInterval(1);
    setSingleShot(true);
    Locker = this;
    connect(this, &QTimer::timeout, this, &MainThreadExecutor::Action);
    start();
}

void MainThreadExecutor::Action()
{
    // Execute(false) raises nothing; anything else must not cross the timer's signal.
    try {
        if (CB)
            CB->Execute(false);
    } catch (...) {
    }
    stop();
    Locker = nullptr;
    CB.reset();
    deleteLater();
}
