#pragma once

#include "app/KVStandInViewController.h"

// The muscle-group list, root of the Exercises tab.
class ExerciseViewController : public KVStandInViewController {
public:
    ExerciseViewController()
        : KVStandInViewController(platform::TableViewStyle::Plain, "EXERCISES", "Exercises") {}
    std::string className() const override { return "ExerciseViewController"; }
};
