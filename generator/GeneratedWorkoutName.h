#pragma once

#include <functional>
#include <string>

// The name a generated workout is stored under: the name itself while no workout holds it, else
// the name followed by " 2", " 3", ... (the first that is free), so two generated workouts never
// share their rows.
class GeneratedWorkoutName {
public:
    static std::string unique(const std::string& name, const std::function<bool(const std::string&)>& isTaken);
};
