#pragma once

#include <optional>
#include <string>

#include "Value.h"

namespace platform {

// Property-list text through libplist: XML out; XML or binary in.
class PropertyList {
public:
    static std::string xmlFromValue(const Value& value);
    // nullopt when the bytes are no property list.
    [[nodiscard]] static std::optional<Value> valueFromBytes(const std::string& bytes);
};

}  // namespace platform
