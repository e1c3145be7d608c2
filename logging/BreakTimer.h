#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/BackgroundTasks.h"

// The rest timer: counts down the rest between two sets in tenths of a second, reporting the
// remaining seconds by notification. Every start schedules the rest-end notification through the
// application delegate and keeps a background task until the rest ends, by itself or by a stop;
// the end beeps while the application is active and clears the rest keys of the group defaults.
class BreakTimer {
public:
    BreakTimer() = default;
    ~BreakTimer();

    void setCountDownToSeconds(std::int64_t seconds) { countDownInSeconds = seconds; }
    void setCountDownToDate(platform::Date date);
    std::int64_t countDownTime() const { return countDownInSeconds; }
    bool isActive() const { return activeFlag; }
    void start();
    void update();
    void finish();
    void stop();
    void setupLocalNotification();
    // Removes every pending and delivered notification of the application.
    static void cancelAllLocalNotifications();

private:
    void beginBackgroundTask();
    void endBackgroundTask();

    bool activeFlag = false;
    std::optional<platform::Date> startCountDate;
    std::int64_t countDownInSeconds = 0;
    std::shared_ptr<platform::Timer> timer;
    // Shared with the task's expiry handler, which ends it and leaves it invalid.
    std::shared_ptr<platform::BackgroundTaskIdentifier> backgroundTask_;
};
