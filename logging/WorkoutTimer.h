#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"

class WorkoutTimer;

// Hears every tick of the workout timer.
class WorkoutTimerDelegate {
public:
    virtual ~WorkoutTimerDelegate() = default;
    virtual void timerDidChangeElapsedSeconds(WorkoutTimer& timer, std::int64_t elapsedSeconds) = 0;
};

// The count-up timer of a training, in whole seconds (-1 while idle). Its running flag and start
// date are kept in the standard defaults, so a training survives the end of the process.
class WorkoutTimer {
public:
    WorkoutTimer() = default;
    ~WorkoutTimer();

    bool isActive();
    std::int64_t timerValue() const { return localTimerValue; }
    void setCountUpFromDate(std::optional<platform::Date> date);
    void start();
    void stop();
    void resume();
    void update();

    std::weak_ptr<WorkoutTimerDelegate> delegate;

private:
    bool localActiveFlag();
    void setLocalActiveFlag(bool active);
    std::optional<platform::Date> localStartCountDate();
    void setLocalStartCountDate(std::optional<platform::Date> date);
    void startTicking();
    void dropTimer();
    void post(const char* name);

    std::int64_t localTimerValue = -1;
    std::shared_ptr<platform::Timer> localTimer;
};
