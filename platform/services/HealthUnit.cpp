/*
 * Builds each unit from its text, its dimension and its size in that dimension's base unit, and
 * finds a unit by its text through one fixed table holding all eleven.
 */
#include "platform/services/HealthUnit.h"

#include <array>

namespace platform {

namespace {

constexpr double kKilogramsPerPound = 0.45359237;
constexpr double kPoundsPerStone = 14;
constexpr double kKilojoulesPerKilocalorie = 4.184;
constexpr double kMetersPerMile = 1609.344;

}  // namespace

HealthUnit HealthUnit::kilogram() {
    return {"kg", HealthDimension::Mass, 1};
}

HealthUnit HealthUnit::pound() {
    return {"lb", HealthDimension::Mass, kKilogramsPerPound};
}

HealthUnit HealthUnit::stone() {
    // A stone is fourteen pounds expressed in kilograms: 0.45359237 × 14 = 6.35029318.
    return {"st", HealthDimension::Mass, kKilogramsPerPound * kPoundsPerStone};
}

HealthUnit HealthUnit::percent() {
    return {"%", HealthDimension::Fraction, 1};
}

HealthUnit HealthUnit::kilocalorie() {
    return {"kcal", HealthDimension::Energy, 1};
}

HealthUnit HealthUnit::kilojoule() {
    // The base unit is the kilocalorie, so one kilojoule is 1 / 4.184 ≈ 0.239 of it.
    return {"kJ", HealthDimension::Energy, 1 / kKilojoulesPerKilocalorie};
}

HealthUnit HealthUnit::meter() {
    return {"m", HealthDimension::Length, 1};
}

HealthUnit HealthUnit::kilometer() {
    return {"km", HealthDimension::Length, 1000};
}

HealthUnit HealthUnit::mile() {
    return {"mi", HealthDimension::Length, kMetersPerMile};
}

HealthUnit HealthUnit::second() {
    return {"s", HealthDimension::Time, 1};
}

HealthUnit HealthUnit::minute() {
    return {"min", HealthDimension::Time, 60};
}

std::optional<HealthUnit> HealthUnit::fromString(const std::string& text) {
    // The table is built once, on the first call. The match is exact, so "KG" or " kg" finds
    // nothing.
    static const std::array units = {kilogram(), pound(),     stone(), percent(), kilocalorie(), kilojoule(),
                                     meter(),    kilometer(), mile(),  second(),  minute()};
    for (const auto& unit : units) {
        if (unit.unitString() == text) {
            return unit;
        }
    }
    return std::nullopt;
}

}  // namespace platform
