#pragma once

#include <string>
#include <vector>

#include "body/CQGraphController.h"
#include "body/CQGraphViewPoint.h"
#include "body/TrackerConnection.h"

// The progress graph of one exercise over all its logged sets: weight (distance for Cardio) in
// the display unit and repetitions (minutes). It reads LOG itself when its view loads.
class GraphController : public CQGraphController, public TrackerConnection {
public:
    std::string className() const override { return "GraphController"; }

    void setExerciseName(std::string name) { exerciseName = std::move(name); }
    // Opens the progress graph of the exercise from the presenter (see presentOver); the popover
    // on tablets, nullptr on phones.
    static std::shared_ptr<platform::ViewController> presentForExercise(const std::string& name,
                                                                        platform::ViewController& presenter);

    void viewDidLoad() override;
    // Whether the sets could be read; none are kept when they could not.
    bool getLogsForExercise(const std::string& name);
    // Puts the rows read into the graph, or its no-data state.
    void configureGraphData();

    std::string exerciseName;
    // Each row: weight or distance in the display unit, date, muscle group, repetitions or minutes.
    std::vector<std::vector<std::string>> logData;
    CQGraphPoints data;
    CQGraphPoints data2;
};
