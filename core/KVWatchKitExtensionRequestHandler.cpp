/*
 * Reads a watch request dictionary and drives the break and workout timers. The four keys are
 * checked one after another, each on its own, so one request can both start and stop a timer. A
 * workout stop first builds and saves the finished workout, then stops the timer.
 */
#include "core/KVWatchKitExtensionRequestHandler.h"

#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "platform/foundation/Clock.h"

namespace {

// nullopt when the key is absent or its value is not a date.
std::optional<platform::Date> dateOf(const platform::Dictionary& request, const std::string& key) {
    const auto found = request.find(key);
    if (found == request.end() || !found->second.isDate()) {
        return std::nullopt;
    }
    return *found->second.asDate();
}

bool contains(const platform::Dictionary& request, const std::string& key) {
    return request.find(key) != request.end();
}

// Energy counts only when the group default settingCalories is on and the value is above 0; 0 or
// -5 gives nullopt, and the workout is saved without energy.
std::optional<double> energyOf(const platform::Dictionary& request) {
    const auto calories = request.find("WKhealthCaloriesDouble");
    if (!KVDefaults::group().boolForKey("settingCalories") || calories == request.end()) {
        return std::nullopt;
    }
    const double kilocalories = calories->second.doubleValue();
    return kilocalories > 0 ? std::optional(kilocalories) : std::nullopt;
}

void saveFinishedWorkout(const platform::Dictionary& request,
                         const KVWatchKitExtensionRequestHandler::SaveWorkout& saveWorkout) {
    auto start = dateOf(request, "WKhealthWorkoutStartDate");
    if (!start) {
        // Without a start in the request, the stored start of the running workout timer is used.
        start = KVDefaults::group().dateForKey(KVConnectivityService::kWorkoutTimerStartDate);
    }
    // With no callback or no start date nothing is saved, though the caller still stops the timer.
    if (!saveWorkout || !start) {
        return;
    }
    KVStrengthTrainingWorkout workout;
    workout.start = *start;
    workout.end = platform::Clock::now();
    // The duration runs from the start to now, in seconds.
    workout.durationSeconds = workout.end.secondsSince(workout.start);
    workout.kilocalories = energyOf(request);
    if (const auto name = request.find("WKhealthWorkoutName"); name != request.end()) {
        // A name that is not a string gives an empty brand name.
        workout.brandName = name->second.stringValue().value_or("");
    }
    saveWorkout(workout);
}

}  // namespace

void KVWatchKitExtensionRequestHandler::handleWatchKitExtensionRequest(
    const platform::Dictionary& request, KVConnectivityServiceTimerTarget& timers,
    const SaveWorkout& saveWorkout) {
    // The date is where the countdown ends; an already active break timer is not restarted.
    if (const auto end = dateOf(request, "WKbreakTimerStartNotification");
        end && !timers.isBreakTimerActive()) {
        timers.startBreakTimerCountingDownToDate(*end);
    }
    if (contains(request, "WKbreakTimerStopNotification") && timers.isBreakTimerActive()) {
        // The stored break state is cleared and synchronized before the timer stops, and only when
        // it was active.
        KVDefaults::group().removeObjectForKey(KVConnectivityService::kBreakTimerStartDate);
        KVDefaults::group().setBool(KVConnectivityService::kBreakTimerRunning, false);
        KVDefaults::group().synchronize();
        timers.stopBreakTimer();
    }
    if (const auto start = dateOf(request, KVConnectivityService::kWorkoutTimerStarted);
        start && !timers.isWorkoutTimerActive()) {
        timers.startWorkoutTimerCountingUpFromDate(*start);
    }
    if (contains(request, KVConnectivityService::kWorkoutTimerStopped) && timers.isWorkoutTimerActive()) {
        // The workout is saved only when its timer was active, and before that timer stops.
        saveFinishedWorkout(request, saveWorkout);
        timers.stopWorkoutTimer();
    }
}
