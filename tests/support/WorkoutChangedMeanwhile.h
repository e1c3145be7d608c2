#pragma once

#include <array>

// What another tab or the watch does to the workout "Push" while a screen holds its name: renames
// it, deletes it.
inline constexpr std::array<const char*, 2> kPushChangedMeanwhile = {
    "UPDATE WORKOUT SET workout_name = 'Push A' WHERE workout_name = 'Push'",
    "DELETE FROM WORKOUT WHERE workout_name = 'Push'"};

// Every WORKOUT row as its workout's name and its own, in the order written.
inline constexpr const char* kWorkoutRowNames =
    "SELECT workout_name || '|' || IFNULL(workout_exercise_name, '') FROM WORKOUT ORDER BY workout_id";
