#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// An object as a keyed archive stores it: its class name and its values by key.
struct KeyedArchiveObject {
    std::string className;
    Dictionary values;
};

}  // namespace platform
