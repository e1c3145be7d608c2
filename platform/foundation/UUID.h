#pragma once

#include <string>

namespace platform {

// Random (version 4) universally unique identifiers.
class UUID {
public:
    // Upper-case text of the form XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX.
    static std::string randomString();
};

}  // namespace platform
