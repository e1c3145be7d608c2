/*
 * Runs the rest countdown on a repeating main-run-loop timer every 0.1 s, measuring from the first
 * tick's time so the remaining seconds follow the clock rather than the number of ticks. Each tick
 * posts the rounded remaining seconds; reaching zero calls finish, which beeps while active and
 * clears the group-defaults keys, whereas stop also cancels every notification but neither beeps
 * nor clears those keys. A background task is held from start until finish or stop.
 */
#include "logging/BreakTimer.h"

#include <cmath>

#include "core/KVApplicationTimers.h"
#include "core/KVDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/SystemSound.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Application.h"

namespace {

constexpr double kTickSeconds = 0.1;
constexpr const char* kEndSound = "beepbeep3.m4a";

void post(const char* name, std::int64_t seconds) {
    platform::NotificationCenter::defaultCenter().post(
        name, {},
        platform::Dictionary{{"BreakTimerValue", platform::Value(static_cast<long long>(seconds))}});
}

// The nearest whole number of a single-precision value, halves away from zero.
std::int64_t roundedSingle(double value) {
    // Rounds through float, halves away from zero: 2.5 gives 3 and −2.5 gives −3.
    return static_cast<std::int64_t>(std::lround(static_cast<float>(value)));
}

}  // namespace

BreakTimer::~BreakTimer() {
    if (timer) {
        timer->invalidate();
    }
    endBackgroundTask();
}

void BreakTimer::setCountDownToDate(platform::Date date) {
    // The distance is taken in either direction, so a date 90.4 s before or after now gives 90.
    countDownInSeconds = std::llabs(roundedSingle(platform::Clock::now().secondsSince(date)));
}

void BreakTimer::start() {
    post("BreakTimerDidStartNotification", countDownInSeconds);
    // The start notification goes out first; a running countdown is then stopped, which posts a
    // stop with 0 and cancels every notification before the new one is scheduled.
    if (timer) {
        stop();
    }
    beginBackgroundTask();
    activeFlag = true;
    setupLocalNotification();
    timer = platform::RunLoop::main().scheduleTimer(kTickSeconds, true, [this] { update(); });
    update();
}

void BreakTimer::update() {
    const auto now = platform::Clock::now();
    // Set on the first tick, which start runs at once, and cleared by finish and stop, so each
    // start counts from its own beginning.
    if (!startCountDate) {
        startCountDate = now;
    }
    activeFlag = true;
    const std::int64_t remaining =
        roundedSingle(double(countDownInSeconds) - now.secondsSince(*startCountDate));
    post("BreakTimerDidChangeNotification", remaining);
    if (remaining <= 0) {
        finish();
    }
}

void BreakTimer::finish() {
    if (timer) {
        timer->invalidate();
        timer.reset();
        startCountDate.reset();
        countDownInSeconds = 0;
        activeFlag = false;
    }
    endBackgroundTask();
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Active) {
        if (auto sound = platform::SystemSound::createSystemSoundForResource(kEndSound)) {
            platform::SystemSound::playAlertSound(*sound);
        }
    }
    auto& group = KVDefaults::group();
    group.removeObjectForKey("WKbreakTimerStartDate");
    group.setBool("WKbreakTimerRunning", false);
    group.synchronize();
}

void BreakTimer::stop() {
    post("BreakTimerDidStopNotification", 0);
    if (!timer) {
        return;
    }
    timer->invalidate();
    timer.reset();
    startCountDate.reset();
    countDownInSeconds = 0;
    activeFlag = false;
    cancelAllLocalNotifications();
    endBackgroundTask();
}

void BreakTimer::beginBackgroundTask() {
    endBackgroundTask();
    auto task = std::make_shared<platform::BackgroundTaskIdentifier>(platform::BackgroundTasks::invalid);
    *task = platform::BackgroundTasks::beginBackgroundTask([weak = std::weak_ptr(task)] {
        if (auto expired = weak.lock()) {
            platform::BackgroundTasks::endBackgroundTask(*expired);
            *expired = platform::BackgroundTasks::invalid;
        }
    });
    backgroundTask_ = task;
}

void BreakTimer::endBackgroundTask() {
    if (backgroundTask_ && *backgroundTask_ != platform::BackgroundTasks::invalid) {
        platform::BackgroundTasks::endBackgroundTask(*backgroundTask_);
    }
    backgroundTask_.reset();
}

void BreakTimer::setupLocalNotification() {
    if (auto timers = KVApplicationTimers::shared()) {
        timers->scheduleLocalNotification();
    }
}

void BreakTimer::cancelAllLocalNotifications() {
    auto& center = platform::UserNotificationCenter::currentNotificationCenter();
    center.removeAllPendingNotificationRequests();
    center.removeAllDeliveredNotifications();
}
