/*
 * Checks that health data is available and that sharing workouts is authorised, then saves the
 * training as a traditional-strength-training workout tagged with its brand name. Only when that
 * save reports success and the training carries energy does the callback add an active-energy
 * sample over the same span, linked to the workout. saveTrainingEndingNow builds a training that
 * ends at the present clock and hands it to save.
 */
#include "core/KVHealthWorkoutWriter.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/KVDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthObjectType.h"
#include "platform/services/HealthQuantity.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthWorkout.h"

void KVHealthWorkoutWriter::save(const KVStrengthTrainingWorkout& training) {
    if (!platform::HealthStore::isHealthDataAvailable()) {
        return;
    }
    // Held by shared_ptr so that the save callback, which copies the pointer, keeps the store
    // alive.
    auto store = std::make_shared<platform::HealthStore>();
    if (store->authorizationStatusForType(platform::HealthObjectType::workoutType()) !=
        platform::HealthAuthorizationStatus::SharingAuthorized) {
        return;
    }
    std::optional<platform::HealthQuantity> energy;
    if (training.kilocalories) {
        energy = platform::HealthQuantity::quantityWithUnit(platform::HealthUnit::kilocalorie(),
                                                            *training.kilocalories);
    }
    auto workout = platform::HealthWorkout::workoutWithActivityType(
        platform::HealthWorkoutActivityType::TraditionalStrengthTraining, training.start, training.end,
        training.durationSeconds, energy, std::nullopt,
        {{platform::kHealthMetadataKeyWorkoutBrandName, platform::Value(training.brandName)}});
    store->saveObject(
        workout, [store, workout, energy, training](bool saved, const std::optional<std::string>&) {
            if (!saved || !energy) {
                return;
            }
            auto sample = platform::HealthQuantitySample::quantitySampleWithType(
                platform::HealthObjectType::quantityTypeForIdentifier(
                    platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned),
                *energy, training.start, training.end);
            // Any error from adding the sample is ignored.
            store->addSamples({sample}, workout, [](bool, const std::optional<std::string>&) {});
        });
}

void KVHealthWorkoutWriter::saveTrainingEndingNow(platform::Date start, double kilocalories,
                                                  const std::string& brandName) {
    KVStrengthTrainingWorkout training;
    training.start = start;
    // The max keeps end from coming before start. For example, a start 5 seconds ahead of the
    // clock gives an end equal to start and a duration of 0.
    training.end = std::max(platform::Clock::now(), start);
    training.durationSeconds = training.end.secondsSince(start);
    // A value is assigned either way, so when the setting is off the workout carries an energy of
    // 0 rather than none.
    training.kilocalories = KVDefaults::group().boolForKey("settingCalories") ? kilocalories : 0;
    training.brandName = brandName;
    save(training);
}
