#pragma once

#include <string>
#include <vector>

#include "app/KVStandInViewController.h"

// The workouts list, root of the Workouts tab; in adding mode it adds the given exercise to the
// workout the user picks.
class WorkoutViewController : public KVStandInViewController {
public:
    WorkoutViewController()
        : KVStandInViewController(platform::TableViewStyle::Grouped, "WORKOUTS", "Workouts") {}
    std::string className() const override { return "WorkoutViewController"; }

    void setExerciseArray(std::vector<std::string> record) { exerciseArray = std::move(record); }
    void setAddingToWorkout(bool adding) { addingToWorkout = adding; }

    std::vector<std::string> exerciseArray;
    bool addingToWorkout = false;
};
