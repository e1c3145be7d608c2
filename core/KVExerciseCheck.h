#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

class Exercise;

// Queries that find an exercise while it stands as a screen read it. A name passes from one
// exercise to another (A renamed Z, then B renamed A) and every exercise a person made has the id
// "id", so the row is known by every value that was read, not by its name or id alone.
class KVExerciseCheck {
public:
    // The row of the record's name whose columns hold the record's texts: the EXERCISE columns in
    // table order as stored, NULL read as the empty text (KVExerciseRow::texts); with a rowid read
    // by readRowid, that row only.
    static std::string sameRow(const std::vector<std::string>& record, const std::string& rowid = {});
    // The row of the exercise's name whose columns hold the fields that were read; an unset field
    // was not read and is not compared. With the exercise's rowid set, that row only.
    static std::string sameRow(const Exercise& exercise);
    // The rowid, as text, of the row that holds the texts or fields; empty when none does or the
    // read failed, so that the row is then known by its values alone. Two exercises a person made
    // may differ in their names only: the rowid tells them apart once one took the other's name.
    static std::string readRowid(sqlite3* connection, const std::vector<std::string>& record);
    static std::string readRowid(sqlite3* connection, const Exercise& exercise);
    // Finds a row while no exercise holds the name.
    static std::string nameFree(const std::string& name);
};
