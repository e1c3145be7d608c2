/*
 * Keeps one process-wide atomic flag that any thread may read or set; its first value is read from
 * the environment on the first call to either method.
 */
#include "platform/services/Reachability.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool reachableFromEnvironment() {
    const char* network = std::getenv("KELVARO_NETWORK");
    return network == nullptr || std::string(network) != "offline";
}

std::atomic<bool>& status() {
    static std::atomic<bool> reachable{reachableFromEnvironment()};
    return reachable;
}

}  // namespace

bool Reachability::isReachable() {
    return status();
}

void Reachability::setReachable(bool reachable) {
    status() = reachable;
}

}  // namespace platform
