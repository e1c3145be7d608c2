#pragma once

#include <optional>
#include <string>

namespace platform {

enum class HealthDimension { Mass, Fraction, Energy, Length, Time };

// A unit of the health store: its text ("kg", "lb", "st", "%", "kcal", "kJ", "m", "km", "mi",
// "s", "min") and its size in the base unit of its dimension (kilogram, fraction, kilocalorie,
// metre, second). The percent unit counts in fractions: 21.5 % is 0.215 of it.
class HealthUnit {
public:
    static HealthUnit kilogram();
    static HealthUnit pound();
    static HealthUnit stone();
    static HealthUnit percent();
    static HealthUnit kilocalorie();
    static HealthUnit kilojoule();
    static HealthUnit meter();
    static HealthUnit kilometer();
    static HealthUnit mile();
    static HealthUnit second();
    static HealthUnit minute();
    // One of the texts above; nullopt for any other text.
    static std::optional<HealthUnit> fromString(const std::string& text);

    const std::string& unitString() const { return text_; }
    HealthDimension dimension() const { return dimension_; }
    double baseUnitsPerUnit() const { return baseUnitsPerUnit_; }
    bool isCompatible(const HealthUnit& other) const { return dimension_ == other.dimension_; }
    bool operator==(const HealthUnit& other) const { return text_ == other.text_; }

private:
    HealthUnit(std::string text, HealthDimension dimension, double baseUnitsPerUnit)
        : text_(std::move(text)), dimension_(dimension), baseUnitsPerUnit_(baseUnitsPerUnit) {}

    std::string text_;
    HealthDimension dimension_;
    double baseUnitsPerUnit_;
};

}  // namespace platform
