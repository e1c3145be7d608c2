#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/HealthObject.h"
#include "platform/services/HealthQuantity.h"

namespace platform {

// The platform's raw values, which stored workouts keep.
enum class HealthWorkoutActivityType {
    Cycling = 13,
    Elliptical = 16,
    Rowing = 35,
    Running = 37,
    StairClimbing = 44,
    Swimming = 46,
    TraditionalStrengthTraining = 50,
    Walking = 52,
    Other = 3000,
};

// One workout: its activity, time span, duration and, where known, distance and energy.
class HealthWorkout : public HealthObject {
public:
    // Throws std::invalid_argument for an end before the start, a negative duration, a distance
    // that is no length or an energy that is no energy.
    static std::shared_ptr<HealthWorkout> workoutWithActivityType(
        HealthWorkoutActivityType activityType, Date startDate, Date endDate, double duration,
        std::optional<HealthQuantity> totalEnergyBurned, std::optional<HealthQuantity> totalDistance,
        Dictionary metadata = {});

    HealthWorkoutActivityType workoutActivityType() const { return activityType_; }
    // Seconds.
    double duration() const { return duration_; }
    const std::optional<HealthQuantity>& totalEnergyBurned() const { return totalEnergyBurned_; }
    const std::optional<HealthQuantity>& totalDistance() const { return totalDistance_; }

    // The activity's name on the panel ("Running"); activityTypeFromName is its inverse.
    static std::string activityName(HealthWorkoutActivityType activityType);
    static std::optional<HealthWorkoutActivityType> activityTypeFromName(const std::string& name);
    // A stored raw value; Other for one the store does not know.
    static HealthWorkoutActivityType activityTypeFromRawValue(long rawValue);

    HealthWorkout(HealthWorkoutActivityType activityType, Date startDate, Date endDate, double duration,
                  std::optional<HealthQuantity> totalEnergyBurned,
                  std::optional<HealthQuantity> totalDistance, Dictionary metadata, std::string uuid = {});

private:
    HealthWorkoutActivityType activityType_;
    double duration_;
    std::optional<HealthQuantity> totalEnergyBurned_;
    std::optional<HealthQuantity> totalDistance_;
};

}  // namespace platform
