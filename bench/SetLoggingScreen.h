// The set-logging screen of the benchmarks' "Push" workout: Bench and Fly, both Chest.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/KVStyle.h"
#include "logging/ExerciseAddLogViewController.h"

inline std::shared_ptr<ExerciseAddLogViewController> makePushSetLoggingScreen(bool usePreviousLogs) {
    auto screen = std::make_shared<ExerciseAddLogViewController>();
    screen->workoutName = "Push";
    screen->exerciseListForWorkout = {"Bench", "Fly"};
    screen->separatorArray = {"NO", "NO"};
    screen->exerciseMusclegroupArray = {"Chest", "Chest"};
    screen->exerciseIDsArray = {"1", "2"};
    screen->supersetArray = std::make_shared<std::vector<std::string>>(2, "NO");
    screen->usePreviousLogsFlag = usePreviousLogs;
    screen->dateForDB = KVStyle::currentDateWithOffset();
    return screen;
}
