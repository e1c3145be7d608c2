#pragma once

#include <functional>
#include <string>

#include "core/ReadResult.h"

// The name a generated workout is stored under: the name itself while no workout holds it, else
// the name followed by " 2", " 3", ... (the first that is free), so two generated workouts never
// share their rows. No name when whether a candidate is taken cannot be read.
class GeneratedWorkoutName {
public:
    static ReadResult<std::string> unique(const std::string& name,
                                          const std::function<ReadResult<bool>(const std::string&)>& isTaken);
};
