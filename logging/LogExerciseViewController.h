#pragma once

#include "app/KVStandInViewController.h"

// The workout log details of one day.
class LogExerciseViewController : public KVStandInViewController {
public:
    LogExerciseViewController() : KVStandInViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "LogExerciseViewController"; }
};
