#pragma once

#include <string>

#include "body/CQGraphViewPoint.h"

// One body value of the body-value graph: its day key and its value in the shown unit.
class GraphPoint2 : public CQGraphViewPoint {
public:
    static std::shared_ptr<GraphPoint2> initWithID(std::string dayKey, float value);
    void setUnitForYlabel(std::string unit) { unitForYlabel = std::move(unit); }

    std::optional<float> yValue() const override { return valuee; }
    std::string xLabel() const override;
    std::string yLabel() const override;

    std::string pkk;
    float valuee = 0;
    std::string unitForYlabel;
};
