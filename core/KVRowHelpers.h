#pragma once

#include <string>

class KVExerciseRow;
class KVLogRow;

// The application delegate's own connection and the row helpers that write the built-in
// exercises, the demo workout and the sample data on it; nothing they write reaches the watch. Each
// row helper returns whether its row was written.
class KVRowHelpers {
public:
    virtual ~KVRowHelpers() = default;

    virtual void openDB() = 0;
    virtual void closeDB() = 0;
    [[nodiscard]] virtual bool insertRecordIntoTableExercise(const std::string& tableName,
                                                             const KVExerciseRow& row) = 0;
    [[nodiscard]] virtual bool insertNameForDemoWorkout(const std::string& workoutName,
                                                        const std::string& andWorkoutDescription) = 0;
    [[nodiscard]] virtual bool insertDemoWorkoutWithName(
        const std::string& workoutName, const std::string& andExerciseName, const std::string& andOrderNr,
        const std::string& andSeparator, const std::string& andExerciseMuscleGroup,
        const std::string& andTargetSets, const std::string& andTargetReps, const std::string& andExerciseID,
        const std::string& andWorkoutDescription) = 0;
    // The LOG row with its values as typed; its superset marks it part of no superset ("NO").
    [[nodiscard]] virtual bool insertRecordIntoTableLogWithFirstValue_exerciseNameValue(
        const KVLogRow& row) = 0;
    // Whether the value was stored.
    [[nodiscard]] virtual bool insertEntryIntoTrackerWithDate(const std::string& date,
                                                              const std::string& withData,
                                                              const std::string& forRow) = 0;
};
