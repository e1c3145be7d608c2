#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/KVTableLayout.h"

// One row of WORKOUT (a workout row, an exercise row or a separator row): the one description of
// its columns, in the table's order, that the create statement, the inserts and the checks of
// imported files use. The values are texts as typed; KVWorkoutRowWriter quote-doubles them.
class KVWorkoutRow {
public:
    struct Field {
        const char* name;
        const char* type;
        std::string KVWorkoutRow::*value;
    };

    std::string workout_name;
    // None for the workout row itself; the heading text for a separator row.
    std::string workout_exercise_name;
    std::string order_nr;
    std::string is_separator = "NO";
    std::string exercise_musclegroup;
    std::string target_set_nr;
    std::string target_reps_nr;
    std::string exercise_id;
    std::string workout_description;
    std::string last_weight;
    std::string last_reps;
    std::string last_note;
    std::string superset = "NO";
    std::string last_breaktimer;

    // The written columns, workout_id (given by SQLite) left out.
    static const std::array<Field, 14>& fields();
    // Every column with its type, workout_id first.
    static const std::vector<KVTableLayout::Column>& columns();
    // The table as first created; the later columns came by additions (KVTableLayout).
    static std::string createStatement();

    // An exercise or separator row with its place, targets, exercise and the workout's description.
    static KVWorkoutRow contentRow(const std::string& workoutName, const std::string& exerciseName,
                                   const std::string& orderNr, const std::string& isSeparator,
                                   const std::string& musclegroup, const std::string& targetSets,
                                   const std::string& targetReps, const std::string& exerciseID,
                                   const std::string& description);

    // "<into> ('<column>', ...) VALUES ('<value>', ...)" with the columns named, in the order
    // given, and their values as they stand.
    std::string insertStatement(const std::string& into, const std::vector<const char*>& columnNames) const;
    // Every value with its single quotes doubled.
    KVWorkoutRow escaped() const;
};
