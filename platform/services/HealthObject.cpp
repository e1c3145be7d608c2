#include "platform/services/HealthObject.h"

#include "platform/foundation/UUID.h"

namespace platform {

HealthObject::HealthObject(HealthObjectType type, Date startDate, Date endDate, Dictionary metadata)
    : uuid_(UUID::randomString()),
      type_(type),
      startDate_(startDate),
      endDate_(endDate),
      metadata_(std::move(metadata)) {}

}  // namespace platform
