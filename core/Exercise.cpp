#include "core/Exercise.h"

Exercise Exercise::exerciseWithName(std::string name, std::string musclegroup, std::string primary_muscle,
                                    std::string secondary_muscle, std::string icon, std::string exerciseID,
                                    std::string exerciseImage) {
    Exercise exercise;
    exercise.name = std::move(name);
    exercise.musclegroup = std::move(musclegroup);
    exercise.primary_muscle = std::move(primary_muscle);
    exercise.secondary_muscle = std::move(secondary_muscle);
    exercise.icon = std::move(icon);
    exercise.exerciseID = std::move(exerciseID);
    exercise.image = std::move(exerciseImage);
    return exercise;
}
