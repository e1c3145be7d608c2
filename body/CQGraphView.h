#pragma once

#include <memory>
#include <optional>
#include <string>

#include "body/CQGraphViewPoint.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

class CQGraphViewGoalLabel;
class CQGraphViewIndicator;
class CQGraphViewPlotView;
namespace platform {
class Label;
class ScrollView;
}  // namespace platform

// The low and high ends of both series' value ranges, shared by the graph and its plot view.
struct CQGraphRanges {
    float low = 0;
    float high = 0;
    float low2 = 0;
    float high2 = 0;
};

// A horizontally scrolling line graph of up to two series on one x axis, each with its own
// vertical range, with a title, legends, an optional goal line and label, and a value bubble
// where the user taps. The point distance and the ranges are one value for the whole program
// (one graph is shown at a time).
class CQGraphView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr double kDefaultPointDistance = 50;

    // Two legends ("Weight/Distance" and "Reps/Time").
    static std::shared_ptr<CQGraphView> create(platform::Rect frame);
    // One legend with the given text.
    static std::shared_ptr<CQGraphView> create(platform::Rect frame, const std::string& legendTitle);
    CQGraphView(platform::Rect frame, const std::optional<std::string>& legendTitle);
    std::string typeName() const override { return "GraphView"; }

    static long pointDistance();
    static const CQGraphRanges& ranges();
    // The range computation for a list (a goal widens it); unchanged ranges for an absent or
    // empty list. Series 2 has no start-at-1 rule for a first value of 0.
    static void calculateRange(const CQGraphPoints& points, std::optional<float> goal, bool secondSeries,
                               float& low, float& high);

    void setGraphWithDataPoints(CQGraphPoints points);
    void setGraphWithDataPoints2(CQGraphPoints points);
    // 1 to 100; other values are ignored.
    void setPointDistance(long distance);
    void reload();
    void scrollToPoint(long index, bool animated);
    void showIndicatorForPoint(long index);
    void setGoalValue(std::optional<float> value);
    void setGoalShown(bool shown);
    void setGoalTitle(const std::string& title);
    std::string goalTitle() const;
    void setWeightTracker(bool weightTracker);
    // Moves the goal label to its place in the visible part of the content.
    void moveGoalLabel(bool animated);
    static float valueToYCoordinate(float value);
    void calculateHighLow();
    void calculateHighLow2();
    // A tap at x in the plot view's coordinates.
    void touchesEnded(double x);

    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewWillBeginDragging(platform::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void draw(platform::Canvas& canvas, platform::Rect rect) override;

    std::shared_ptr<platform::Label> title;
    std::shared_ptr<platform::Label> legend;
    std::shared_ptr<platform::Label> legend2;
    bool touchIndicatorEnabled = true;
    bool goalShown = false;
    std::optional<float> goalValue;
    std::optional<CQGraphPoints> data;
    std::optional<CQGraphPoints> data2;

    std::shared_ptr<platform::ScrollView> scrollView;
    std::shared_ptr<CQGraphViewPlotView> plotView;
    std::shared_ptr<platform::View> goalLine;
    std::shared_ptr<CQGraphViewGoalLabel> goalLabel;
    std::shared_ptr<CQGraphViewIndicator> indicator;

private:
    static std::shared_ptr<CQGraphView> connect(std::shared_ptr<CQGraphView> graph);
    std::shared_ptr<platform::Label> makeLegend(const std::string& text, platform::Color color, double y);
    double contentWidth() const;
    // The scroll view's content, the plot view's frame and the goal line's width.
    void layoutContent();
    void removeIndicator();
};
