#pragma once

namespace platform {

// Keys of a health object's metadata.
inline constexpr const char* kHealthMetadataKeyIndoorWorkout = "IndoorWorkout";
inline constexpr const char* kHealthMetadataKeyWorkoutBrandName = "WorkoutBrandName";
inline constexpr const char* kHealthMetadataKeyTimeZone = "TimeZone";

}  // namespace platform
