#pragma once

#include "core/KVConnectivityServiceHandling.h"

// Runs the current handler of a received watch message. The strategy is not owned: the caller
// keeps it alive while handle runs.
class KVConnectivityServiceContext {
public:
    void handle();

    KVConnectivityServiceHandling* strategy = nullptr;
};
