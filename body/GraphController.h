#pragma once

#include <string>

#include "app/KVStandInViewController.h"

// The progress graph of one exercise; draws the exercise's logged sets when its view loads.
class GraphController : public KVStandInViewController {
public:
    GraphController() : KVStandInViewController(platform::TableViewStyle::Plain) {}
    std::string className() const override { return "GraphController"; }

    void setExerciseName(std::string name) { exerciseName = std::move(name); }

    std::string exerciseName;
};
