#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Date.h"

namespace platform {
class HealthStore;
class ViewController;
}  // namespace platform

// Starting and ending a training and a rest as every screen with timer controls does it: the
// group keys shared with the watch, the application delegate's timers, the watch messages, the
// summary card and the health workout. The set-logging screen and the workout exercise list both
// end a training through workoutTimerStoppedNotify.
class WorkoutTimerControls {
public:
    static bool workoutTimerRuns();
    // Whether the set saved at that LOG date belongs to the training that runs now.
    static bool isSetOfRunningTraining(platform::Date logDate);
    // Keeps a stored start; otherwise starts a new training now (saved date = start, no calories
    // yet). Starts the idle timer.
    static void startWorkoutTimer();
    // The same, then tells the watch.
    static void startWorkoutTimerNotify();
    // Starts a rest of the length unless one runs; false when one ran already.
    static bool startBreakTimer(long seconds);
    static void stopBreakTimer();
    static void stopBreakTimerNotify();
    // The rest length of the exercise in the workout (WORKOUT.last_breaktimer) when the setting
    // "LastBreaktimer" is on and one is stored, else "TimerSeconds".
    static long breakLengthForExercise(const std::string& exerciseName, const std::string& workoutName);

    // Ends the training: summary card over the presenting screen, health workout and cleared
    // keys, "iOSworkoutTimerStopped", then a running rest stopped with "iOSbreakTimerStopped".
    static void workoutTimerStoppedNotify(const std::shared_ptr<platform::ViewController>& presenting,
                                          const std::string& workoutName);
    // The card of the sets saved since the training started; nothing when none were. Sets that
    // could not be read are told instead.
    static void showSummary(const std::shared_ptr<platform::ViewController>& presenting,
                            const std::string& workoutName);
    // The health workout of the stored keys, then the keys cleared and the workout timer stopped.
    static void workoutTimerStopped(const std::string& workoutName);
    static void saveHealthWorkout(const std::string& workoutName);
    // The workout's name as the health workout's brand: "Kelvaro" outside a workout.
    static std::string brandName(const std::string& workoutName);
};
