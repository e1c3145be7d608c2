#pragma once

#include <string>

#include "body/CQGraphViewPoint.h"

// One set of the set-times graph: its day key, its time in seconds and that time as text.
class TimeGraphPoint : public CQGraphViewPoint {
public:
    void setDataKey(std::string key) { dataKey = std::move(key); }
    void setTimeInSections(long seconds) { timeInSections = seconds; }
    void setTimeAsString(std::string text) { timeAsString = std::move(text); }

    std::string xLabel() const override { return dataKey; }
    std::optional<float> yValue() const override { return static_cast<float>(timeInSections); }
    std::string yLabel() const override { return timeAsString; }

    std::string dataKey;
    long timeInSections = 0;
    std::string timeAsString;
};
