#pragma once

#include <string>
#include <vector>

#include "core/Exercise.h"

// The search of an exercise list: the exercises whose name contains the search text, ignoring
// letter case (Unicode case folding). The folded names are kept until the list changes.
class KVExerciseSearchFilter {
public:
    // The exercises the search runs over, in their order.
    void setExercises(const std::vector<Exercise>* exercises);
    std::vector<Exercise> exercisesMatching(const std::string& searchText);

    static std::string foldedText(const std::string& text);

private:
    const std::vector<Exercise>* exercises_ = nullptr;
    std::vector<std::string> foldedNames_;
};
