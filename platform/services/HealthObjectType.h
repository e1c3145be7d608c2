#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/services/HealthUnit.h"

namespace platform {

enum class HealthQuantityTypeIdentifier { BodyMass, BodyFatPercentage, ActiveEnergyBurned };

// A kind of object the health store keeps: a quantity type or the workout type. Authorisation is
// given per type.
class HealthObjectType {
public:
    static HealthObjectType quantityTypeForIdentifier(HealthQuantityTypeIdentifier identifier);
    static HealthObjectType workoutType();
    // Every type the store knows, in the order the panel lists them.
    static std::vector<HealthObjectType> allTypes();
    // "BodyMass", "BodyFatPercentage", "ActiveEnergyBurned" or "Workout"; nullopt otherwise.
    static std::optional<HealthObjectType> fromIdentifier(const std::string& identifier);

    bool isWorkoutType() const { return !quantityIdentifier_; }
    std::string identifier() const;
    // The name a person reads on the permission sheet and the panel.
    std::string displayName() const;
    // The unit quantities of this type are shown in; none for workouts.
    std::optional<HealthUnit> preferredUnit() const;

    auto operator<=>(const HealthObjectType&) const = default;

private:
    explicit HealthObjectType(std::optional<HealthQuantityTypeIdentifier> identifier)
        : quantityIdentifier_(identifier) {}

    std::optional<HealthQuantityTypeIdentifier> quantityIdentifier_;
};

}  // namespace platform
