/*
 * Writes an index path as the array [section, row].
 */
#include "platform/ui/IndexPath.h"

#include <nlohmann/json.hpp>

namespace platform {

nlohmann::json IndexPath::toJson() const { return nlohmann::json::array({section, row}); }

}  // namespace platform
