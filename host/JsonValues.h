#pragma once

#include <nlohmann/json.hpp>

#include "platform/foundation/Value.h"

// JSON from the page as property-list values: numbers stay integers where they are whole,
// null members of objects are left out.
class JsonValues {
public:
    // Throws std::invalid_argument for null.
    static platform::Value value(const nlohmann::json& json);
    // Throws std::invalid_argument when the JSON is no object.
    static platform::Dictionary dictionary(const nlohmann::json& json);
};
