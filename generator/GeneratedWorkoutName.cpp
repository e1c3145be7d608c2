/*
 * Finds a free name by asking the caller's isTaken about the plain name first, then numbered
 * candidates.
 */
#include "generator/GeneratedWorkoutName.h"

ReadResult<std::string> GeneratedWorkoutName::unique(
    const std::string& name, const std::function<ReadResult<bool>(const std::string&)>& isTaken) {
    std::string candidate = name;
    for (long number = 2;; ++number) {
        const auto taken = isTaken(candidate);
        if (taken.failed()) {
            return ReadResult<std::string>::failure();
        }
        if (!*taken) {
            return candidate;
        }
        // Numbering starts at 2, so the second candidate is "name 2", and the loop ends only on a
        // free name or a failed read.
        candidate = name + " " + std::to_string(number);
    }
}
