/*
 * Builds workouts that check their own time span and the units of their quantities. It also maps
 * activity types to panel names and back through one table, which also decides which stored raw
 * values are known. The constructor hands the workout type to the base object and then validates.
 * It throws std::invalid_argument, so the factory never returns a workout that failed these
 * checks.
 */
#include "platform/services/HealthWorkout.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

// This is the only source of names and known raw values for the three lookups below. A type
// missing here reads as "Other" by name and as Other from its raw value.
const std::array<std::pair<HealthWorkoutActivityType, const char*>, 9> activityNames = {{
    {HealthWorkoutActivityType::Cycling, "Cycling"},
    {HealthWorkoutActivityType::Elliptical, "Elliptical"},
    {HealthWorkoutActivityType::Rowing, "Rowing"},
    {HealthWorkoutActivityType::Running, "Running"},
    {HealthWorkoutActivityType::StairClimbing, "Stair Climbing"},
    {HealthWorkoutActivityType::Swimming, "Swimming"},
    {HealthWorkoutActivityType::TraditionalStrengthTraining, "Strength Training"},
    {HealthWorkoutActivityType::Walking, "Walking"},
    {HealthWorkoutActivityType::Other, "Other"},
}};

// An absent quantity passes. A present one only has to share the unit's dimension, so miles pass
// the metre check while kilojoules fail it.
void requireDimension(const std::optional<HealthQuantity>& quantity, const HealthUnit& unit,
                      const char* what) {
    if (quantity && !quantity->isCompatibleWithUnit(unit)) {
        throw std::invalid_argument(std::string("a workout's ") + what + " cannot be in " +
                                    quantity->unit().unitString());
    }
}

}  // namespace

HealthWorkout::HealthWorkout(HealthWorkoutActivityType activityType, Date startDate, Date endDate,
                             double duration, std::optional<HealthQuantity> totalEnergyBurned,
                             std::optional<HealthQuantity> totalDistance, Dictionary metadata,
                             std::string uuid)
    : HealthObject(HealthObjectType::workoutType(), startDate, endDate, std::move(metadata), std::move(uuid)),
      activityType_(activityType),
      duration_(duration),
      totalEnergyBurned_(std::move(totalEnergyBurned)),
      totalDistance_(std::move(totalDistance)) {
    // This runs after the members are set. Equal start and end dates with a zero duration are
    // allowed.
    if (endDate < startDate || duration < 0) {
        throw std::invalid_argument("a workout cannot end before it starts");
    }
    requireDimension(totalEnergyBurned_, HealthUnit::kilocalorie(), "energy");
    requireDimension(totalDistance_, HealthUnit::meter(), "distance");
}

std::shared_ptr<HealthWorkout> HealthWorkout::workoutWithActivityType(
    HealthWorkoutActivityType activityType, Date startDate, Date endDate, double duration,
    std::optional<HealthQuantity> totalEnergyBurned, std::optional<HealthQuantity> totalDistance,
    Dictionary metadata) {
    return std::make_shared<HealthWorkout>(activityType, startDate, endDate, duration,
                                           std::move(totalEnergyBurned), std::move(totalDistance),
                                           std::move(metadata));
}

// A value outside the table, such as one cast from 99, falls back to "Other".
std::string HealthWorkout::activityName(HealthWorkoutActivityType activityType) {
    for (const auto& [type, name] : activityNames) {
        if (type == activityType) {
            return name;
        }
    }
    return "Other";
}

// The match is exact on the panel text: "Stair Climbing" maps, while "StairClimbing" gives
// nullopt.
std::optional<HealthWorkoutActivityType> HealthWorkout::activityTypeFromName(const std::string& name) {
    for (const auto& [type, typeName] : activityNames) {
        if (typeName == name) {
            return type;
        }
    }
    return std::nullopt;
}

// Example: 37 gives Running, and 38 gives Other.
HealthWorkoutActivityType HealthWorkout::activityTypeFromRawValue(long rawValue) {
    for (const auto& [type, name] : activityNames) {
        if (static_cast<long>(type) == rawValue) {
            return type;
        }
    }
    return HealthWorkoutActivityType::Other;
}

}  // namespace platform
