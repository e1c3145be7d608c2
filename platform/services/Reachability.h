#pragma once

namespace platform {

// Whether the network can be reached. A settable status rather than a probe: the program runs
// on machines whose only route may be the loopback one. Its first value comes from the
// environment: KELVARO_NETWORK=offline starts it unreachable, anything else reachable.
class Reachability {
public:
    static bool isReachable();
    static void setReachable(bool reachable);
};

}  // namespace platform
