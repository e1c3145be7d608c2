/*
 * Builds a WorkoutRowEntry from one row of WorkoutStatements::listQuery, whose fifteen columns
 * follow the Index order, and picks the order number for a new row. Separator and broken rows get
 * fixed placeholder texts, so later code tells them apart by text alone.
 */
#include "workouts/WorkoutRowEntry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/SQLiteStatement.h"

WorkoutRowEntry WorkoutRowEntry::fromListQuery(const SQLiteStatement& statement) {
    WorkoutRowEntry entry;
    for (int column = kWorkoutID; column <= kTargetReps; ++column) {
        entry.texts[std::size_t(column)] = statement.textOrEmpty(column);
    }
    // Columns read so far turn NULL into an empty string, and isSeparator counts that empty text
    // as a separator, as it does anything but "NO".
    const bool separator = entry.isSeparator();
    const auto icon = statement.textColumn(kIcon);
    const auto exerciseID = statement.textColumn(kExerciseID);
    const auto image = statement.textColumn(kImage);
    // A non-separator row whose exercise has no joined catalog row reads a NULL icon and id, so it
    // gets kBrokenIcon, which isBroken tests for.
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

long WorkoutRowEntry::nextOrder(const std::vector<WorkoutRowEntry>& entries) {
    constexpr double kLargestOrder = 1e15;
    std::optional<double> highest;
    for (const auto& entry : entries) {
        const auto& text = entry[kOrderNr];
        double order = 0;
        // Text from_chars cannot parse leaves order at 0, so it still counts; infinity or NaN is
        // skipped. For "2" and "7.5" the highest is 7.5, giving 8; "-4" alone gives -3, clamped to
        // 0.
        std::from_chars(text.data(), text.data() + text.size(), order);
        if (std::isfinite(order)) {
            highest = std::max(highest.value_or(order), order);
        }
    }
    if (!highest) {
        return 0;
    }
    return static_cast<long>(std::clamp(std::floor(*highest) + 1, 0.0, kLargestOrder));
}
