/*
 * Builds quantity samples and checks them as they are made: the type must be a quantity type, the
 * amount's unit must share its dimension and the time span must not run backwards.
 */
#include "platform/services/HealthQuantitySample.h"

#include <stdexcept>

namespace platform {

HealthQuantitySample::HealthQuantitySample(const HealthObjectType& type, const HealthQuantity& quantity,
                                           Date startDate, Date endDate, Dictionary metadata,
                                           std::string uuid)
    : HealthObject(type, startDate, endDate, std::move(metadata), std::move(uuid)), quantity_(quantity) {
    // The workout type has no preferred unit, so this rejects it; the base object and its
    // identifier are already built when any of these checks throws.
    const auto unit = type.preferredUnit();
    if (!unit) {
        throw std::invalid_argument("a quantity sample needs a quantity type");
    }
    if (!quantity.isCompatibleWithUnit(*unit)) {
        throw std::invalid_argument(type.identifier() + " cannot be measured in " +
                                    quantity.unit().unitString());
    }
    // An end equal to the start passes, giving a sample at a single instant.
    if (endDate < startDate) {
        throw std::invalid_argument("a sample cannot end before it starts");
    }
}

std::shared_ptr<HealthQuantitySample> HealthQuantitySample::quantitySampleWithType(
    const HealthObjectType& type, const HealthQuantity& quantity, Date startDate, Date endDate,
    Dictionary metadata) {
    return std::make_shared<HealthQuantitySample>(type, quantity, startDate, endDate, std::move(metadata));
}

}  // namespace platform
