/*
 * Prepares the health store for workout tests, reads back what was saved, and sends the watch's
 * message that the workout timer stopped. allowHealthWorkouts makes health data available and
 * authorises sharing of workouts and active energy. savedHealthWorkouts first waits for the
 * store's queue to empty. endTrainingOnTheWatch hands a message to the given timers target as if
 * it had come from the watch.
 */
#include "support/HealthTestSupport.h"

#include <future>

#include "core/KVConnectivityServiceStrategyDictionary.h"
#include "platform/foundation/Clock.h"
#include "platform/services/HealthStore.h"

void allowHealthWorkouts() {
    platform::HealthStore::setHealthDataAvailable(true);
    for (const auto& type : {platform::HealthObjectType::workoutType(),
                             platform::HealthObjectType::quantityTypeForIdentifier(
                                 platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned)}) {
        platform::HealthStore::setAuthorizationStatus(type,
                                                      platform::HealthAuthorizationStatus::SharingAuthorized);
    }
}

std::vector<std::shared_ptr<platform::HealthWorkout>> savedHealthWorkouts() {
    // The store's queue runs in order: once this deletion is answered, every earlier save is done.
    std::promise<void> done;
    const auto now = platform::Clock::now();
    // The marker is only deleted, never saved. Its deletion is queued behind earlier saves, and
    // both values in the answer are ignored.
    auto marker = platform::HealthWorkout::workoutWithActivityType(
        platform::HealthWorkoutActivityType::TraditionalStrengthTraining, now, now, 0, std::nullopt,
        std::nullopt, {});
    platform::HealthStore().deleteObject(marker, [&done](bool, auto) { done.set_value(); });
    done.get_future().wait();
    std::vector<std::shared_ptr<platform::HealthWorkout>> workouts;
    for (const auto& object : platform::HealthStore::allObjects(platform::HealthObjectType::workoutType())) {
        // An object that is not a HealthWorkout becomes a null entry instead of being dropped.
        workouts.push_back(std::dynamic_pointer_cast<platform::HealthWorkout>(object));
    }
    return workouts;
}

void endTrainingOnTheWatch(KVConnectivityServiceTimerTarget* timers) {
    KVConnectivityServiceStrategyDictionary fromWatch;
    fromWatch.messageDictionary =
        platform::Dictionary{{"messageKey", platform::Value("WKworkoutTimerStopped")}};
    fromWatch.appDelegate = timers;
    // The strategy sends the timer-stopped message key to timers, set here as its app delegate.
    fromWatch.handle();
}
