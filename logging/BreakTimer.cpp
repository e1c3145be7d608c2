#include "logging/BreakTimer.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

constexpr double kTickSeconds = 0.1;

void post(const char* name, long seconds) {
    platform::NotificationCenter::defaultCenter().post(
        name, {},
        platform::Dictionary{{"BreakTimerValue", platform::Value(static_cast<long long>(seconds))}});
}

}  // namespace

BreakTimer::~BreakTimer() {
    if (timer_) {
        timer_->invalidate();
    }
}

void BreakTimer::setCountDownToDate(platform::Date date) {
    countDownSeconds_ = std::lround(std::fabs(date.secondsSince(platform::Clock::now())));
}

void BreakTimer::start() {
    post("BreakTimerDidStartNotification", countDownSeconds_);
    if (timer_) {
        timer_->invalidate();
    }
    active_ = true;
    startDate_ = platform::Clock::now();
    timer_ = platform::RunLoop::main().scheduleTimer(kTickSeconds, true, [this] { tick(); });
}

long BreakTimer::remainingSeconds() const {
    if (!active_) {
        return 0;
    }
    const double left = countDownSeconds_ - platform::Clock::now().secondsSince(startDate_);
    return left > 0 ? static_cast<long>(std::ceil(left)) : 0;
}

void BreakTimer::tick() {
    if (remainingSeconds() == 0) {
        stop();
    }
}

void BreakTimer::stop() {
    post("BreakTimerDidStopNotification", 0);
    if (active_) {
        timer_->invalidate();
        timer_.reset();
        active_ = false;
        countDownSeconds_ = 0;
    }
}
