#pragma once

#include "app/KVStandInViewController.h"

// The exercise list of one muscle group.
class ExerciseListViewController : public KVStandInViewController {
public:
    ExerciseListViewController() : KVStandInViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "ExerciseListViewController"; }
};
