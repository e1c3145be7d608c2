/*
 * Converts a quantity's amount into another unit of the same dimension by way of base units.
 */
#include "platform/services/HealthQuantity.h"

#include <stdexcept>

namespace platform {

double HealthQuantity::doubleValueForUnit(const HealthUnit& unit) const {
    if (!isCompatibleWithUnit(unit)) {
        throw std::invalid_argument("a quantity in " + unit_.unitString() + " cannot be read in " +
                                    unit.unitString());
    }
    if (unit == unit_) {
        return value_;
    }
    // For example, 2 in a unit worth 1000 base units, read in a unit worth 1, gives 2 * 1000 / 1 =
    // 2000.
    return value_ * unit_.baseUnitsPerUnit() / unit.baseUnitsPerUnit();
}

}  // namespace platform
