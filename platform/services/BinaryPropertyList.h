#pragma once

#include <optional>

#include "platform/foundation/Value.h"

namespace platform {

// Binary property lists through libplist.
class BinaryPropertyList {
public:
    static Data dataFromValue(const Value& value);
    // Binary or XML; nullopt when the bytes are no property list.
    static std::optional<Value> valueFromData(const Data& data);
};

}  // namespace platform
