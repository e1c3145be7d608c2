#include "generator/GeneratedWorkoutName.h"

std::string GeneratedWorkoutName::unique(const std::string& name,
                                         const std::function<bool(const std::string&)>& isTaken) {
    std::string candidate = name;
    for (long number = 2; isTaken(candidate); ++number) {
        candidate = name + " " + std::to_string(number);
    }
    return candidate;
}
