#pragma once

#include <array>
#include <string>
#include <vector>

class SQLiteStatement;

// One exercise or separator row of a workout as the list query reads it: fifteen texts, the
// placeholders of separator and broken rows filled in. Names stay as stored.
class WorkoutRowEntry {
public:
    enum Index {
        kWorkoutID = 0,
        kName,
        kOrderNr,
        kIsSeparator,
        kMusclegroup,
        kTargetSets,
        kTargetReps,
        kIcon,
        kExerciseID,
        kImage,
        kLastWeight,
        kLastReps,
        kLastNote,
        kSuperset,
        kLastBreaktimer,
        kCount
    };
    static constexpr const char* kSeparatorIcon = "separator icon";
    static constexpr const char* kBrokenIcon = "791-warning-1";
    static constexpr const char* kBrokenID = "id_broken";

    // The entry of the statement's current row.
    static WorkoutRowEntry fromListQuery(const SQLiteStatement& statement);

    const std::string& operator[](Index index) const { return texts[index]; }
    std::string& operator[](Index index) { return texts[index]; }
    long workoutID() const;
    // The order for a row added at the end: one past the highest order, read as a decimal, so a
    // deleted row's gap never gives two rows one number; 0 for a workout without rows, never below 0.
    static long nextOrder(const std::vector<WorkoutRowEntry>& entries);
    const std::string& name() const { return texts[kName]; }
    bool isSeparator() const { return texts[kIsSeparator] != "NO"; }
    bool isBroken() const { return texts[kIcon] == kBrokenIcon; }

    std::array<std::string, kCount> texts;
};
