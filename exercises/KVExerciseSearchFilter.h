#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Exercise.h"

// The search of an exercise list: the exercises whose name contains the search text, ignoring
// letter case (Unicode case folding); an empty text matches nothing. The folded names are kept
// until the exercises are set again.
class KVExerciseSearchFilter {
public:
    // The exercises the search runs over, in their order; set again after every change of them.
    void setExercises(const std::vector<Exercise>* exercises);
    // The positions of the matching exercises in that list, in its order.
    std::vector<std::size_t> positionsMatching(const std::string& searchText);

    static std::string foldedText(const std::string& text);

private:
    const std::vector<Exercise>* exercises_ = nullptr;
    std::vector<std::string> foldedNames_;
};
