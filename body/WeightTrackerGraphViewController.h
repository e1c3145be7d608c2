#pragma once

#include <string>
#include <vector>

#include "body/BodyTracker.h"
#include "body/CQGraphController.h"
#include "body/CQGraphViewPoint.h"

// One body value over time, oldest left, with the average of all values as the goal line
// ("Ø" and the average) and the bubble of the chosen value shown at once.
class WeightTrackerGraphViewController : public CQGraphController {
public:
    std::string className() const override { return "WeightTrackerGraphViewController"; }

    // The history rows, newest first, as the history screen holds them.
    void setLogDataa(std::vector<TrackerHistoryRow> rows) { logDataa = std::move(rows); }
    // The point whose bubble is shown, counted from the oldest value.
    void setIndex(long value) { index = value; }
    void setUnit2(std::string unit) { unit2 = std::move(unit); }

    void viewDidLoad() override;
    void configureGraphData();

    std::vector<TrackerHistoryRow> logDataa;
    long index = 0;
    std::string unit2;
    CQGraphPoints dataa;
};
