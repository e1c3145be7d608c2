#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A point of the graph component; every operation is optional and the graph asks only for what
// it needs: the heights of the two series, the label under the point and the bubble's texts.
class CQGraphViewPoint {
public:
    virtual ~CQGraphViewPoint() = default;
    virtual std::optional<float> yValue() const { return std::nullopt; }
    virtual std::optional<float> yValue2() const { return std::nullopt; }
    virtual std::string xLabel() const { return {}; }
    virtual std::string yLabel() const { return {}; }
    virtual std::string yLabel2() const { return {}; }
};

using CQGraphPoints = std::vector<std::shared_ptr<CQGraphViewPoint>>;
