#pragma once

#include <memory>

#include "platform/services/HealthObject.h"
#include "platform/services/HealthQuantity.h"

namespace platform {

// One measured amount of a quantity type over a time span.
class HealthQuantitySample : public HealthObject {
public:
    // Throws std::invalid_argument for a workout type, a quantity in a unit of another
    // dimension than the type's or an end before the start.
    static std::shared_ptr<HealthQuantitySample> quantitySampleWithType(const HealthObjectType& type,
                                                                        const HealthQuantity& quantity,
                                                                        Date startDate, Date endDate,
                                                                        Dictionary metadata = {});

    const HealthQuantity& quantity() const { return quantity_; }

    HealthQuantitySample(const HealthObjectType& type, const HealthQuantity& quantity, Date startDate,
                         Date endDate, Dictionary metadata, std::string uuid = {});

private:
    HealthQuantity quantity_;
};

}  // namespace platform
