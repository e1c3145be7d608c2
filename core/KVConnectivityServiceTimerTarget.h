#pragma once

#include "platform/foundation/Date.h"

// What the watch messages do with the application delegate's workout timer and rest timer.
// The application delegate implements it and registers itself when it has made its timers;
// while none is registered, watch messages change only the group keys.
class KVConnectivityServiceTimerTarget {
public:
    virtual ~KVConnectivityServiceTimerTarget() = default;

    virtual bool isWorkoutTimerActive() = 0;
    virtual void startWorkoutTimerCountingUpFromDate(platform::Date start) = 0;
    virtual void stopWorkoutTimer() = 0;
    virtual bool isBreakTimerActive() = 0;
    virtual void startBreakTimerCountingDownToDate(platform::Date end) = 0;
    virtual void stopBreakTimer() = 0;

    // Main thread only; not owned.
    static KVConnectivityServiceTimerTarget* shared();
    static void setShared(KVConnectivityServiceTimerTarget* target);
};
