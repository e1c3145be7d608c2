#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace platform {

// When the animations the program runs end, by their serials. Ended ones are forgotten as new
// ones start. Main thread only.
class RunningAnimations {
public:
    static void started(long serial, Date end);
    // The end of the animation, unless it has been forgotten or never ran.
    static std::optional<Date> endOf(long serial);
};

}  // namespace platform
