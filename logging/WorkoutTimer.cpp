/*
 * Counts the seconds of a workout and keeps its running flag and start date under the standard
 * defaults keys. start and resume schedule a repeating one-second timer on the main run loop and
 * call update once at once. Each update sets the flag and start date when they are missing, adds
 * one to the count, tells the delegate and posts the change notification with the count. stop
 * drops the timer, clears both keys, resets the count to -1 and posts the stop notification.
 */
#include "logging/WorkoutTimer.h"

#include "core/KVDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

constexpr double kTickSeconds = 1.0;

}  // namespace

WorkoutTimer::~WorkoutTimer() {
    // The scheduled callback captures this, so the timer is invalidated before the object goes
    // away.
    dropTimer();
}

bool WorkoutTimer::localActiveFlag() {
    return KVDefaults::standard().boolForKey("localActiveFlag");
}

void WorkoutTimer::setLocalActiveFlag(bool active) {
    KVDefaults::standard().setBool("localActiveFlag", active);
    KVDefaults::standard().synchronize();
}

std::optional<platform::Date> WorkoutTimer::localStartCountDate() {
    return KVDefaults::standard().dateForKey("localStartCountDate");
}

void WorkoutTimer::setLocalStartCountDate(std::optional<platform::Date> date) {
    if (date) {
        KVDefaults::standard().setObject("localStartCountDate", *date);
    } else {
        KVDefaults::standard().removeObjectForKey("localStartCountDate");
    }
    KVDefaults::standard().synchronize();
}

bool WorkoutTimer::isActive() {
    return localActiveFlag();
}

void WorkoutTimer::setCountUpFromDate(std::optional<platform::Date> date) {
    const platform::Date start = date.value_or(platform::Clock::now());
    setLocalStartCountDate(start);
    const double elapsed = platform::Clock::now().secondsSince(start);
    // A start under a second ago counts as idle (-1), so the first tick shows 0. A start 90.4
    // seconds ago gives 90, and the next tick gives 91.
    localTimerValue = elapsed < 1.0 ? -1 : static_cast<std::int64_t>(elapsed);
}

void WorkoutTimer::post(const char* name) {
    platform::NotificationCenter::defaultCenter().post(
        name, {},
        platform::Dictionary{
            {"WorkoutTimerValue", platform::Value(static_cast<long long>(localTimerValue))}});
}

void WorkoutTimer::start() {
    post("WorkoutTimerDidStartNotification");
    // The start notification is posted first. A timer that is already running is stopped next,
    // which clears the stored start, posts the stop notification and resets the count to -1, so
    // counting begins again at 0.
    if (localTimer) {
        stop();
    }
    startTicking();
}

void WorkoutTimer::startTicking() {
    // The immediate update means the count moves at once instead of one second later.
    localTimer = platform::RunLoop::main().scheduleTimer(kTickSeconds, true, [this] { update(); });
    update();
}

void WorkoutTimer::dropTimer() {
    if (localTimer) {
        localTimer->invalidate();
        localTimer.reset();
    }
}

void WorkoutTimer::update() {
    // Each setter writes the defaults and synchronizes them, so this is done only when the value
    // is missing.
    if (!localActiveFlag()) {
        setLocalActiveFlag(true);
    }
    if (!localStartCountDate()) {
        setLocalStartCountDate(platform::Clock::now());
    }
    ++localTimerValue;
    if (const auto observer = delegate.lock()) {
        observer->timerDidChangeElapsedSeconds(*this, localTimerValue);
    }
    post("WorkoutTimerDidChangeNotification");
}

void WorkoutTimer::stop() {
    dropTimer();
    setLocalActiveFlag(false);
    setLocalStartCountDate(std::nullopt);
    localTimerValue = -1;
    post("WorkoutTimerDidStopNotification");
}

void WorkoutTimer::resume() {
    if (!isActive()) {
        return;
    }
    dropTimer();
    // The count comes from the stored start, so time spent while the process was not running is
    // included: a start 125.7 seconds ago gives 125, and the immediate tick gives 126. No start
    // notification is posted.
    const auto start = localStartCountDate().value_or(platform::Clock::now());
    localTimerValue = static_cast<std::int64_t>(platform::Clock::now().secondsSince(start));
    startTicking();
}
