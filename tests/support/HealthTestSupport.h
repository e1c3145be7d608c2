#pragma once

#include <memory>
#include <vector>

#include "platform/services/HealthWorkout.h"

class KVConnectivityServiceTimerTarget;

// Health data available, with sharing of workouts and of active energy allowed.
void allowHealthWorkouts();

// Every workout in the health store, once the store's queue has done what was asked of it.
std::vector<std::shared_ptr<platform::HealthWorkout>> savedHealthWorkouts();

// The watch's message that it ended the training, handled as the connectivity service hands it on.
void endTrainingOnTheWatch(KVConnectivityServiceTimerTarget* timers);
