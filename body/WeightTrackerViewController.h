#pragma once

#include <string>

#include "app/KVStandInViewController.h"

// The history of one body value.
class WeightTrackerViewController : public KVStandInViewController {
public:
    explicit WeightTrackerViewController(platform::TableViewStyle style) : KVStandInViewController(style) {}
    std::string className() const override { return "WeightTrackerViewController"; }

    std::string databaseRow;
};
