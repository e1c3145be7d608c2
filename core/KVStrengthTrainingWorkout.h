#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

// A finished strength-training workout for the health database.
struct KVStrengthTrainingWorkout {
    platform::Date start;
    platform::Date end;
    double durationSeconds = 0;
    std::optional<double> kilocalories;
    std::string brandName;
};
