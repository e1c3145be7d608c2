/*
 * Maps each health type to its facts through one fixed table of the three quantity types, while
 * the workout type is the empty identifier with fixed strings. Identifier strings, display names,
 * preferred units, the list of all types and parsing by name all read that table, so a new
 * quantity type needs an enum value and a row here.
 */
#include "platform/services/HealthObjectType.h"

#include <array>

namespace platform {

namespace {

// One row per quantity type: the identifier string stored in the database, the name shown to
// people and a function returning its unit.
struct QuantityTypeFacts {
    HealthQuantityTypeIdentifier identifier;
    const char* name;
    const char* displayName;
    HealthUnit (*preferredUnit)();
};

const std::array<QuantityTypeFacts, 3> quantityTypes = {{
    {HealthQuantityTypeIdentifier::BodyMass, "BodyMass", "Weight", HealthUnit::kilogram},
    {HealthQuantityTypeIdentifier::BodyFatPercentage, "BodyFatPercentage", "Body Fat Percentage",
     HealthUnit::percent},
    {HealthQuantityTypeIdentifier::ActiveEnergyBurned, "ActiveEnergyBurned", "Active Energy",
     HealthUnit::kilocalorie},
}};

const QuantityTypeFacts& factsOf(HealthQuantityTypeIdentifier identifier) {
    for (const auto& facts : quantityTypes) {
        if (facts.identifier == identifier) {
            return facts;
        }
    }
    // Reached only for an identifier missing from the table, in which case the first row's facts
    // are returned.
    return quantityTypes.front();
}

}  // namespace

HealthObjectType HealthObjectType::quantityTypeForIdentifier(HealthQuantityTypeIdentifier identifier) {
    return HealthObjectType(identifier);
}

HealthObjectType HealthObjectType::workoutType() {
    return HealthObjectType(std::nullopt);
}

std::vector<HealthObjectType> HealthObjectType::allTypes() {
    std::vector<HealthObjectType> types;
    for (const auto& facts : quantityTypes) {
        types.push_back(quantityTypeForIdentifier(facts.identifier));
    }
    // The workout type follows the table's rows, so the list always ends with it.
    types.push_back(workoutType());
    return types;
}

std::optional<HealthObjectType> HealthObjectType::fromIdentifier(const std::string& identifier) {
    for (const auto& facts : quantityTypes) {
        if (identifier == facts.name) {
            return quantityTypeForIdentifier(facts.identifier);
        }
    }
    return identifier == "Workout" ? std::optional(workoutType()) : std::nullopt;
}

std::string HealthObjectType::identifier() const {
    return quantityIdentifier_ ? factsOf(*quantityIdentifier_).name : "Workout";
}

std::string HealthObjectType::displayName() const {
    return quantityIdentifier_ ? factsOf(*quantityIdentifier_).displayName : "Workouts";
}

std::optional<HealthUnit> HealthObjectType::preferredUnit() const {
    if (!quantityIdentifier_) {
        return std::nullopt;
    }
    return factsOf(*quantityIdentifier_).preferredUnit();
}

}  // namespace platform
