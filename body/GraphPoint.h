#pragma once

#include <string>

#include "body/CQGraphViewPoint.h"

// One logged set in one of the progress graph's two series: weight or distance (series 1),
// repetitions or minutes (series 2), dated by its LOG date text.
class GraphPoint : public CQGraphViewPoint {
public:
    static std::shared_ptr<GraphPoint> initWithID(std::string date, float value);
    static std::shared_ptr<GraphPoint> initWithID2(std::string date, float value);
    void setMusclegroup(std::string group) { musclegroup = std::move(group); }

    std::optional<float> yValue() const override { return value; }
    std::optional<float> yValue2() const override { return value2; }
    // The day of the set in the short date style.
    std::string xLabel() const override;
    // The value with the weight or distance unit.
    std::string yLabel() const override;
    // The second value with "Reps" or "Min".
    std::string yLabel2() const override;

    std::string pk;
    float value = 0;
    std::string pk2;
    float value2 = 0;
    std::string musclegroup;
};
