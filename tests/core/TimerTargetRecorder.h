/*
 * A test double for KVConnectivityServiceTimerTarget: each start or stop appends a line to calls
 * and sets the matching active flag, which the is...Active queries return. A test can thus check
 * both the order of the requests and the state they leave.
 */
#pragma once

#include <string>
#include <vector>

#include "core/KVConnectivityServiceTimerTarget.h"
#include "platform/foundation/Clock.h"

// Stands in for the application delegate's timers and writes down what it is asked to do, with
// dates as seconds from now.
class TimerTargetRecorder : public KVConnectivityServiceTimerTarget {
public:
    bool isWorkoutTimerActive() override { return workoutActive; }
    void startWorkoutTimerCountingUpFromDate(platform::Date start) override {
        calls.push_back("workout from " + fromNow(start));
        workoutActive = true;
    }
    void stopWorkoutTimer() override {
        calls.push_back("workout stop");
        workoutActive = false;
    }
    bool isBreakTimerActive() override { return breakActive; }
    void startBreakTimerCountingDownToDate(platform::Date end) override {
        calls.push_back("rest to " + fromNow(end));
        breakActive = true;
    }
    void stopBreakTimer() override {
        calls.push_back("rest stop");
        breakActive = false;
    }

    // Truncates toward zero and prefixes '+' for zero or later, so a date 90.7 s ahead reads "+90"
    // and one 5 s past reads "-5".
    static std::string fromNow(platform::Date date) {
        const long seconds = static_cast<long>(date.secondsSince(platform::Clock::now()));
        return (seconds >= 0 ? "+" : "") + std::to_string(seconds);
    }

    bool workoutActive = false;
    bool breakActive = false;
    std::vector<std::string> calls;
};
