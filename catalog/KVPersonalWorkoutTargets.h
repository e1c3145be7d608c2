#pragma once

#include <cstdint>
#include <string>

// The set and repetition texts of a personal workout, fixed by the level and the goal answers.
// Repetitions and minutes carry their unit word: "15 reps.", "30 Min.".
struct KVPersonalWorkoutTargets {
    std::string muscleSets;
    std::string muscleReps;
    std::string abdominalSets;
    std::string abdominalReps;
    std::string cardioSets;
    std::string cardioMinutes;

    static KVPersonalWorkoutTargets forAnswers(std::int64_t level, std::int64_t goal);
};
