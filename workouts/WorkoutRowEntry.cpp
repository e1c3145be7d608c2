#include "workouts/WorkoutRowEntry.h"

#include <cstdlib>

#include "core/SQLiteStatement.h"

WorkoutRowEntry WorkoutRowEntry::fromListQuery(const SQLiteStatement& statement) {
    WorkoutRowEntry entry;
    for (int column = kWorkoutID; column <= kTargetReps; ++column) {
        entry.texts[std::size_t(column)] = statement.textOrEmpty(column);
    }
    const bool separator = entry.isSeparator();
    const auto icon = statement.textColumn(kIcon);
    const auto exerciseID = statement.textColumn(kExerciseID);
    const auto image = statement.textColumn(kImage);
    entry[kIcon] = separator ? kSeparatorIcon : icon.value_or(kBrokenIcon);
    entry[kExerciseID] = separator ? "id" : exerciseID.value_or(kBrokenID);
    entry[kImage] = !separator && image ? *image : "image";
    for (int column = kLastWeight; column <= kLastBreaktimer; ++column) {
        entry.texts[std::size_t(column)] = statement.textOrEmpty(column);
    }
    return entry;
}

long WorkoutRowEntry::workoutID() const {
    return std::strtol(texts[kWorkoutID].c_str(), nullptr, 10);
}
