#pragma once

#include <string>
#include <vector>

#include "catalog/KVBuiltInExercise.h"

// The 409 built-in exercises, the reference for every id, group, muscle and slug that the
// catalogue writes. Ordered by exercise number, so 100060 comes before 1000230 (both are named
// by "Leg-ExtensionsN").
class KVBuiltInExercises {
public:
    static const std::vector<KVBuiltInExercise>& rows();
    // The row of an id; nullptr for an id outside the table.
    static const KVBuiltInExercise* withID(const std::string& id);
};
