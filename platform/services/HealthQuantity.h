#pragma once

#include "platform/services/HealthUnit.h"

namespace platform {

// An amount in a unit; it reads in any unit of the same dimension.
class HealthQuantity {
public:
    HealthQuantity(const HealthUnit& unit, double value) : unit_(unit), value_(value) {}
    static HealthQuantity quantityWithUnit(const HealthUnit& unit, double value) { return {unit, value}; }

    bool isCompatibleWithUnit(const HealthUnit& unit) const { return unit_.isCompatible(unit); }
    // Throws std::invalid_argument for a unit of another dimension, as the platform raises.
    double doubleValueForUnit(const HealthUnit& unit) const;
    const HealthUnit& unit() const { return unit_; }

private:
    HealthUnit unit_;
    double value_;
};

}  // namespace platform
