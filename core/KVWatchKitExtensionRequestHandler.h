#pragma once

#include <functional>

#include "core/KVConnectivityServiceTimerTarget.h"
#include "core/KVStrengthTrainingWorkout.h"
#include "platform/foundation/Value.h"

// The requests of the older watch extension, which the application delegate's request handler
// passes on: each known key drives one of the timers, and a stopped workout is saved to the
// health database through saveWorkout (empty where there is none), from the request's start or
// else the stored start of the running training. No reply is sent.
class KVWatchKitExtensionRequestHandler {
public:
    using SaveWorkout = std::function<void(const KVStrengthTrainingWorkout&)>;

    static void handleWatchKitExtensionRequest(const platform::Dictionary& request,
                                               KVConnectivityServiceTimerTarget& timers,
                                               const SaveWorkout& saveWorkout);
};
