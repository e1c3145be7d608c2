/*
 * Runs the strategy's handler if one is set; otherwise nothing happens.
 */
#include "core/KVConnectivityServiceContext.h"

void KVConnectivityServiceContext::handle() {
    if (strategy != nullptr) {
        strategy->handle();
    }
}
