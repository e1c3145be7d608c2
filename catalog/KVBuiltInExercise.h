#pragma once

#include <string>

#include "core/KVExerciseRow.h"

// One exercise of the built-in table: its id, group, muscles and picture slug. Its name and
// description are the default-table texts of the key base followed by "N" and "D".
struct KVBuiltInExercise {
    std::string id;
    std::string musclegroup;
    std::string primaryMuscle;
    std::string secondaryMuscle;
    std::string slug;
    std::string keyBase;

    std::string nameKey() const { return keyBase + "N"; }
    std::string descriptionKey() const { return keyBase + "D"; }
    // The exercise number n of the id "1000n".
    int number() const { return std::stoi(id.substr(4)); }
    // Its EXERCISE row under the name and description given, both pictures its slug.
    KVExerciseRow exerciseRow(const std::string& name, const std::string& description) const {
        return {name, musclegroup, primaryMuscle, secondaryMuscle, slug,
                slug, "video",     description,   "skill",         id};
    }
};
