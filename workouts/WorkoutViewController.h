#pragma once

#include "app/KVStandInViewController.h"

// The workouts list, root of the Workouts tab.
class WorkoutViewController : public KVStandInViewController {
public:
    WorkoutViewController()
        : KVStandInViewController(platform::TableViewStyle::Grouped, "WORKOUTS", "Workouts") {}
    std::string className() const override { return "WorkoutViewController"; }
};
