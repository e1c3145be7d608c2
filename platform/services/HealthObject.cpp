/*
 * Builds a health object from its parts; an empty uuid makes the constructor draw a fresh random
 * identifier, while an object read back passes its own.
 */
#include "platform/services/HealthObject.h"

#include "platform/foundation/UUID.h"

namespace platform {

HealthObject::HealthObject(HealthObjectType type, Date startDate, Date endDate, Dictionary metadata,
                           std::string uuid)
    : uuid_(uuid.empty() ? UUID::randomString() : std::move(uuid)),
      type_(type),
      startDate_(startDate),
      endDate_(endDate),
      metadata_(std::move(metadata)) {}

}  // namespace platform
