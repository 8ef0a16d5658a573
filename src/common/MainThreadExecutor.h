#pragma once

#include "common/NekoCallback.h"

#include <QTimer>
#include <memory>

// Runs one NekoCallback once from the main event loop, 1 ms after it was scheduled; keeps itself alive
// until then, so the caller need not keep anything.
class MainThreadExecutor : public QTimer
{
    Q_OBJECT
public:
    // Schedules one run of callback and returns at once. A call that fails ends silently.
    static void Execute(std::shared_ptr<NekoCallback> callback);

    explicit MainThreadExecutor(std::shared_ptr<NekoCallback> callback);

    // The call to run; cleared after the run.
    std::shared_ptr<NekoCallback> CB;
    // The executor itself while it waits; cleared when it has fired.
    MainThreadExecutor* Locker = nullptr;

private:
    void Action();
};
