#pragma once

#include <string>

#include "core/KVStrengthTrainingWorkout.h"
#include "platform/foundation/Date.h"

// Writes a finished training to the health database as a strength-training workout, with its
// energy as an active-energy sample added once the workout is saved. Nothing is written where
// health data is not available or sharing workouts is not authorised.
class KVHealthWorkoutWriter {
public:
    // The brand of a training that belongs to no workout.
    static constexpr const char* kBrandName = "Kelvaro";

    static void save(const KVStrengthTrainingWorkout& training);
    // A training that ends now: its energy is the summed kilocalories while "settingCalories" is
    // on, else 0.
    static void saveTrainingEndingNow(platform::Date start, double kilocalories,
                                      const std::string& brandName);
};
