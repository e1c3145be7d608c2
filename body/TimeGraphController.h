#pragma once

#include <string>

#include "body/CQGraphController.h"
#include "platform/foundation/Date.h"

// The times of the sets of one exercise on one day, in seconds, from LOG's workout_time.
class TimeGraphController : public CQGraphController {
public:
    std::string className() const override { return "TimeGraphController"; }

    void setExerciseName(std::string name) { exerciseName = std::move(name); }
    void setExerciseDate(platform::Date date) { exerciseDate = date; }

    void viewDidLoad() override;
    void configureGraphData();

    std::string exerciseName;
    platform::Date exerciseDate;
};
