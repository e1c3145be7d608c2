#pragma once

#include <string>

// The application delegate's own connection and the row helpers that write the built-in
// exercises, the demo workout and the sample data on it; nothing they write reaches the watch.
class KVRowHelpers {
public:
    virtual ~KVRowHelpers() = default;

    virtual void openDB() = 0;
    virtual void closeDB() = 0;
    virtual void insertRecordIntoTableExercise(
        const std::string& tableName, const std::string& fieldNameValue,
        const std::string& fieldMusclegroupValue, const std::string& fieldPrimaryMuscleValue,
        const std::string& fieldSecondaryMuscleValue, const std::string& fieldIconValue,
        const std::string& fieldImageValue, const std::string& fieldVideoValue,
        const std::string& fieldDescriptionValue, const std::string& fieldSkillLevelValue,
        const std::string& fieldIdValue) = 0;
    virtual void insertNameForDemoWorkout(const std::string& workoutName,
                                          const std::string& andWorkoutDescription) = 0;
    virtual void insertDemoWorkoutWithName(const std::string& workoutName, const std::string& andExerciseName,
                                           const std::string& andOrderNr, const std::string& andSeparator,
                                           const std::string& andExerciseMuscleGroup,
                                           const std::string& andTargetSets, const std::string& andTargetReps,
                                           const std::string& andExerciseID,
                                           const std::string& andWorkoutDescription) = 0;
    virtual void insertRecordIntoTableLogWithFirstValue_exerciseNameValue(
        const std::string& exerciseNameValue, const std::string& workoutNameValue,
        const std::string& setNrValue, const std::string& weightValue, const std::string& repsValue,
        const std::string& notesValue, const std::string& dateValue, const std::string& musclegroupValue,
        const std::string& exerciseIDValue, const std::string& lastDateValue, const std::string& timerValue,
        const std::string& caloriesValue) = 0;
    virtual void insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData,
                                                const std::string& forRow) = 0;
};
