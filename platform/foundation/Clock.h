#pragma once

#include "Date.h"

namespace platform {

// Every "now" of the program goes through the clock. Tests switch it to virtual time and
// move it forward instead of sleeping; timers of the run loop follow it.
class Clock {
public:
    static Date now();

    static void useVirtualTime(Date start);
    static void useRealTime();
    static bool isVirtual();
    // Moves virtual time forward; no effect in real time.
    static void advance(double seconds);
};

}  // namespace platform
