#pragma once

#include <string>

// The statement texts of the workout screens, each built in one place. Every text value passes
// KVStyle::normalizeString (target values KVStyle::normalizeValue) exactly once, here; callers
// hand in the texts as stored or typed.
class WorkoutStatements {
public:
    // The workouts list and the editor: each workout's name and the id of its own row.
    static std::string workoutNames();
    // Finds the workout row of that name: rows added under the name go into a workout that stands.
    static std::string workoutExists(const std::string& workoutName);
    // Finds the workout's own row while it is the row read under that name: a workout renamed
    // meanwhile, and another given its old name, is another workout.
    static std::string sameWorkout(long workoutID, const std::string& workoutName);
    // The id of the workout's own row.
    static std::string workoutID(const std::string& workoutName);
    // Finds a row while no workout has the name: a workout takes a name no other holds.
    static std::string workoutNameFree(const std::string& workoutName);
    static std::string deleteWorkout(const std::string& workoutName);
    static std::string setWorkoutOrder(long position, const std::string& workoutName);
    static std::string insertExerciseAtEnd(const std::string& workoutName, const std::string& exerciseName,
                                           const std::string& musclegroup, const std::string& exerciseID);
    // The workout's description and the id of its own row.
    static std::string workoutDescription(const std::string& workoutName);
    static std::string insertWorkout(const std::string& workoutName, const std::string& description);
    static std::string copyRowsSource(const std::string& workoutName);
    struct CopiedRow {
        std::string exerciseName;
        std::string orderNr;
        std::string isSeparator;
        std::string musclegroup;
        std::string targetSets;
        std::string targetReps;
        std::string exerciseID;
    };
    static std::string insertCopiedRow(const std::string& workoutName, const CopiedRow& row,
                                       const std::string& description);
    static std::string renameWorkout(const std::string& newName, const std::string& description,
                                     const std::string& oldName);
    static std::string renameWorkoutLogs(const std::string& newName, const std::string& oldName);

    // The rows of one workout.
    static std::string listQuery(const std::string& workoutName);
    // Finds the row of that id while it is the row read: SQLite gives a new row the id of the newest
    // row once that one is deleted.
    static std::string sameRow(long workoutID, const std::string& workoutName, const std::string& rowName);
    static std::string doneToday(const std::string& workoutName, const std::string& dayKey);
    static std::string deleteRow(const std::string& exerciseName, long workoutID);
    static std::string setRowOrder(long order, long workoutID);
    // A header and an exercise may share a name: each mark goes only to rows of the kind it is for,
    // told apart as the list tells them (WorkoutRowEntry::isSeparator).
    static std::string setSuperset(bool superset, const std::string& rowName, const std::string& workoutName,
                                   bool separator);
    static std::string setRestTime(long seconds, const std::string& exerciseName,
                                   const std::string& workoutName);
    static std::string setTargets(const std::string& sets, const std::string& reps, long workoutID);
    static std::string insertSeparator(const std::string& workoutName, const std::string& heading,
                                       unsigned long order);
    static std::string renameSeparator(const std::string& heading, const std::string& workoutName,
                                       long workoutID);
};
