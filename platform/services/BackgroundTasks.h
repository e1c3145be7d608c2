#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/foundation/Date.h"

namespace platform {

using BackgroundTaskIdentifier = std::uint64_t;

struct BackgroundTask {
    BackgroundTaskIdentifier identifier = 0;
    Date begun;
    bool expired = false;
};

// Work the application asks to finish after it left the foreground. The process never
// suspends here, so the time granted is unlimited until the panel (or a test) expires the tasks:
// each open task's expiry handler then runs on the main thread, and it should end the task.
// Ending an unknown or ended task changes nothing and is counted, so an unbalanced caller shows.
class BackgroundTasks {
public:
    static constexpr BackgroundTaskIdentifier invalid = 0;

    static BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
    static void endBackgroundTask(BackgroundTaskIdentifier identifier);

    static std::vector<BackgroundTask> openTasks();
    static std::uint64_t unbalancedEnds();
    // Runs the expiry handler of every open task, on the main loop.
    static void expireAll();
    // Forgets every task (tests).
    static void reset();
};

}  // namespace platform
