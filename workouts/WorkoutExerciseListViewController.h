#pragma once

#include "app/KVStandInViewController.h"

// The exercise list of one workout.
class WorkoutExerciseListViewController : public KVStandInViewController {
public:
    WorkoutExerciseListViewController() : KVStandInViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "WorkoutExerciseListViewController"; }
};
