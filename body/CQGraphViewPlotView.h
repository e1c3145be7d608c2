#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "body/CQGraphViewPoint.h"
#include "platform/ui/View.h"

namespace platform {
class Label;
}

class CQGraphView;

// The drawing layer inside the graph's scroll view: the fill, line and circles of both series
// (series 2 over series 1), and a tick with a date label under the points.
class CQGraphViewPlotView : public platform::View {
public:
    static constexpr double kPlotHeight = 230;

    CQGraphViewPlotView() = default;
    static std::shared_ptr<CQGraphViewPlotView> create(std::weak_ptr<CQGraphView> graph);
    std::string typeName() const override { return "GraphPlotView"; }

    // Each replaces its list and makes the x-axis labels anew.
    void setData(std::optional<CQGraphPoints> points);
    void setData2(std::optional<CQGraphPoints> points);

    // The x of the point with the index, and heights in the two series' ranges.
    static double xCoordinate(long index);
    static float valueToYCoordinate(float value);
    static float valueToYCoordinate2(float value);
    static float yCoordinate(const CQGraphViewPoint& point);
    static float yCoordinate2(const CQGraphViewPoint& point);

    // Labels and drawing cover the points in and near the part of the plot the scroll view shows,
    // so a long history costs no more than a short one; each scroll asks for them anew.
    void visibleRangeDidChange();

    void draw(platform::Canvas& canvas, platform::Rect rect) override;
    // Passes a tap at the location on to the graph.
    void touchesEnded(platform::Point location);

    std::optional<CQGraphPoints> data;
    std::optional<CQGraphPoints> data2;
    std::vector<std::shared_ptr<platform::Label>> xAxisLabels;

private:
    void drawXAxisLabelsWithContext(platform::Canvas& canvas);
    void makeXAxisLabels();
    // The first and one past the last index of the points to lay out, whole label steps.
    std::pair<long, long> visibleIndexRange(long count) const;
    // The fill, line and circles of one series.
    void drawSeries(platform::Canvas& canvas, const CQGraphPoints& points, bool second);

    std::weak_ptr<CQGraphView> graph_;
    std::pair<long, long> labelledRange_{0, 0};
};
