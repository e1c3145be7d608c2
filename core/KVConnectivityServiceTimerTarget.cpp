/*
 * Holds the one registered timer target in a file-level pointer; setShared replaces it, and
 * passing nullptr clears it.
 */
#include "core/KVConnectivityServiceTimerTarget.h"

namespace {

KVConnectivityServiceTimerTarget* registeredTarget = nullptr;

}  // namespace

KVConnectivityServiceTimerTarget* KVConnectivityServiceTimerTarget::shared() {
    return registeredTarget;
}

void KVConnectivityServiceTimerTarget::setShared(KVConnectivityServiceTimerTarget* target) {
    registeredTarget = target;
}
