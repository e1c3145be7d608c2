#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/KVTableLayout.h"

// One row of EXERCISE, its columns in the table's order, as typed (KVExerciseRowWriter escapes).
class KVExerciseRow {
public:
    struct Field {
        const char* name;
        const char* type;
        std::string KVExerciseRow::*value;
    };

    std::string name;
    std::string musclegroup;
    std::string primary_muscle;
    std::string secondary_muscle;
    std::string icon;
    std::string image;
    std::string video;
    std::string description;
    std::string skill_level;
    // "id" for an exercise the person made, the exercise number for a built-in one.
    std::string id;

    static const std::array<Field, 10>& fields();
    // Every column with its type.
    static const std::vector<KVTableLayout::Column>& columns();
};
