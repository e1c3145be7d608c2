#pragma once

#include <memory>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"

// The rest timer: counts down to a target date in tenths of a second.
class BreakTimer {
public:
    BreakTimer() = default;
    ~BreakTimer();

    bool isActive() const { return active_; }
    void setCountDownToDate(platform::Date date);
    void start();
    void stop();
    // Whole seconds left; 0 when idle or ended.
    long remainingSeconds() const;

private:
    void tick();

    bool active_ = false;
    long countDownSeconds_ = 0;
    platform::Date startDate_;
    std::shared_ptr<platform::Timer> timer_;
};
