#pragma once

#include <string>
#include <vector>

class Exercise;

// Queries that find an exercise while it stands as a screen read it. A name passes from one
// exercise to another (A renamed Z, then B renamed A) and every exercise a person made has the id
// "id", so the row is known by every value that was read, not by its name or id alone.
class KVExerciseCheck {
public:
    // The row of the record's name whose columns hold the record's texts: the EXERCISE columns in
    // table order as stored, NULL read as the empty text (KVExerciseRow::texts).
    static std::string sameRow(const std::vector<std::string>& record);
    // The row of the exercise's name whose columns hold the fields that were read; an unset field
    // was not read and is not compared.
    static std::string sameRow(const Exercise& exercise);
    // Finds a row while no exercise holds the name.
    static std::string nameFree(const std::string& name);
};
