/*
 * Builds and runs a scrolling line graph of up to two series. The constructor makes the title,
 * legends, scroll view, goal line and goal label, and connect (reached through create) adds them
 * as subviews, makes the graph the scroll view's delegate and puts a plot view inside the scroll
 * view. Setting a series first computes its range into the program-wide shared ranges, then sizes
 * the content from the point count and the shared point distance, then hands the list to the plot
 * view, which maps values through those same shared ranges. The goal line, goal label and value
 * bubble all sit in the scroll view's content, and taps come back from the plot view as an x
 * position.
 */
#include "body/CQGraphView.h"

#include <algorithm>
#include <cmath>

#include "body/CQGraphViewGoalLabel.h"
#include "body/CQGraphViewIndicator.h"
#include "body/CQGraphViewPlotView.h"
#include "core/KVStyle.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace {

// The .5 centres the 1-point rule that draw strokes on one pixel row, so it does not spread over
// two.
constexpr double kBottomLineY = 270.5;
constexpr double kScrollTop = 40;
constexpr double kStatusBarHeight = 20;
constexpr double kGoalLabelAnimation = 0.2;
// The goal line runs this far past the content, so it reaches the goal label wherever the
// content is scrolled.
constexpr double kGoalLineOverhang = 800;
constexpr double kGoalLabelMargin = 10;

// Function-local static, so every graph reads one value. It starts at kDefaultPointDistance (50)
// and only setPointDistance changes it.
long& sharedPointDistance() {
    static long distance = static_cast<long>(CQGraphView::kDefaultPointDistance);
    return distance;
}

// Zero-initialised. calculateHighLow and calculateHighLow2 write it, and the plot view reads it
// through ranges() to turn values into y positions.
CQGraphRanges& sharedRanges() {
    static CQGraphRanges ranges;
    return ranges;
}

// Moves a value outward by 8% of its magnitude. fabs keeps the margin positive, so "down" always
// lowers the value: 100 gives 108 up and 92 down, and -50 gives -54 down. A value of 0 stays 0.
float widened(float value, bool up) {
    const double margin = std::fabs(static_cast<double>(value) * 0.08);
    return static_cast<float>(up ? value + margin : value - margin);
}

}  // namespace

// The title spans the frame less 60 on each side. With no legend title there are two legends, at y
// 15 and 30.
CQGraphView::CQGraphView(platform::Rect frame, const std::optional<std::string>& legendTitle)
    : platform::View(frame) {
    title = platform::Label::create(
        platform::Rect::make(frame.minX() + 60, frame.minY() + 8, frame.width() - 120, 20));
    title->setBackgroundColor(platform::Color::clear());
    title->setFont(KVStyle::regularFontWithSize(16, false));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setTextColor(KVStyle::cellTextColor());
    const std::string legendText =
        legendTitle ? *legendTitle : platform::LocalizedUI("WeightDistance", "Weight/Distance");
    legend = makeLegend(legendText, KVStyle::orangeColor(), 15);
    if (!legendTitle) {
        legend2 = makeLegend(platform::LocalizedUI("RepsTime", "Reps/Time"), KVStyle::cellTextColor(), 30);
    }
    // The scroll view starts 40 below the graph's top, under the title and legends.
    scrollView =
        platform::ScrollView::create(platform::Rect::make(0, kScrollTop, frame.width(), frame.height() - 30));
    scrollView->setShowsHorizontalScrollIndicator(true);
    scrollView->setBackgroundColor(platform::Color::clear());
    goalLine = platform::View::create();
    goalLine->setBackgroundColor(KVStyle::orangeColor());
    goalLabel = CQGraphViewGoalLabel::create();
    goalLabel->setTitle("GOAL");
}

// Measures "- text" in the 10-point font and right-aligns the label 5 points in from the graph's
// right edge. For example, a text width of 60 in a 700-wide graph gives x 635 and width 65. It
// reads frame(), so it only works once the base View is built.
std::shared_ptr<platform::Label> CQGraphView::makeLegend(const std::string& text, platform::Color color,
                                                         double y) {
    const std::string shown = "- " + text;
    const auto font = KVStyle::regularFontWithSize(10, false);
    const double width = platform::TextMeasurer::sizeOfText(shown, font).width;
    auto label = platform::Label::create(platform::Rect::make(frame().width() - width - 5, y, width + 5, 20));
    label->setText(shown);
    label->setBackgroundColor(platform::Color::clear());
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

// Wiring that needs the graph as a shared_ptr (the delegate and the plot view's back pointer) is
// done here and not in the constructor. legend2 is null when a legend title was given, hence the
// check.
std::shared_ptr<CQGraphView> CQGraphView::connect(std::shared_ptr<CQGraphView> graph) {
    for (const auto& view : {graph->title, graph->legend, graph->legend2}) {
        if (view) {
            graph->addSubview(view);
        }
    }
    graph->addSubview(graph->scrollView);
    graph->scrollView->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(graph));
    graph->plotView = CQGraphViewPlotView::create(graph);
    graph->plotView->setBackgroundColor(platform::Color::clear());
    graph->scrollView->addSubview(graph->plotView);
    return graph;
}

std::shared_ptr<CQGraphView> CQGraphView::create(platform::Rect frame) {
    return connect(std::make_shared<CQGraphView>(frame, std::nullopt));
}

std::shared_ptr<CQGraphView> CQGraphView::create(platform::Rect frame, const std::string& legendTitle) {
    return connect(std::make_shared<CQGraphView>(frame, legendTitle));
}

long CQGraphView::pointDistance() {
    return sharedPointDistance();
}

const CQGraphRanges& CQGraphView::ranges() {
    return sharedRanges();
}

// A missing value counts as 0. Example: values 2, 5, 3 with goal 6 give low 2 and high 6, widened
// to 1.84 and 6.48. An empty list returns before touching low or high.
void CQGraphView::calculateRange(const CQGraphPoints& points, std::optional<float> goal, bool secondSeries,
                                 float& low, float& high) {
    if (points.empty()) {
        return;
    }
    auto valueOf = [secondSeries](const CQGraphViewPoint& point) {
        return (secondSeries ? point.yValue2() : point.yValue()).value_or(0.0F);
    };
    const float first = valueOf(*points.front());
    // For series 1, a first value of 0 starts both ends at 1. The loop still brings low down to 0,
    // so the effect is that high is at least 1.
    low = high = (!secondSeries && first == 0.0F) ? 1.0F : first;
    for (const auto& point : points) {
        const float value = valueOf(*point);
        high = std::max(high, value);
        low = std::min(low, value);
    }
    if (goal) {
        high = std::max(high, *goal);
        low = std::min(low, *goal);
    }
    high = widened(high, true);
    low = widened(low, false);
    // Only when every value and the goal are 0, because widening leaves 0 unchanged. Adding 1
    // keeps heightInRange from dividing by zero.
    if (high == low) {
        high = low + 1;
    }
}

// Both series fold the goal into their range. With no data, the shared ranges keep whatever they
// held before.
void CQGraphView::calculateHighLow() {
    if (data) {
        calculateRange(*data, goalValue, false, sharedRanges().low, sharedRanges().high);
    }
}

void CQGraphView::calculateHighLow2() {
    if (data2) {
        calculateRange(*data2, goalValue, true, sharedRanges().low2, sharedRanges().high2);
    }
}

// Maps through series 1's shared range only.
float CQGraphView::valueToYCoordinate(float value) {
    return CQGraphViewPlotView::valueToYCoordinate(value);
}

// Example: 10 points at distance 50 give 630. The last point sits at 540, leaving 90 (distance +
// 40) after it.
double CQGraphView::contentWidth() const {
    const long count = data ? static_cast<long>(data->size()) : 0;
    return static_cast<double>((count + 1) * pointDistance() + 80);
}

// Sets the goal line's width only. Its y is set in setGoalShown.
void CQGraphView::layoutContent() {
    const double width = contentWidth();
    const double height = scrollView->frame().height();
    scrollView->setContentSize({width, height});
    plotView->setFrame(platform::Rect::make(0, 0, width, height));
    auto line = goalLine->frame();
    line.size.width = width + kGoalLineOverhang;
    goalLine->setFrame(line);
    setNeedsDisplay();
}

// The range is computed before the plot view gets the list, because the plot view's labels and
// drawing read the shared range.
void CQGraphView::setGraphWithDataPoints(CQGraphPoints points) {
    data = std::move(points);
    calculateHighLow();
    layoutContent();
    plotView->setData(data);
}

void CQGraphView::setGraphWithDataPoints2(CQGraphPoints points) {
    data2 = std::move(points);
    calculateHighLow2();
    layoutContent();
    plotView->setData2(data2);
}

// The lower bound also keeps divisions by the distance in labelStep, visibleIndexRange and
// touchesEnded away from zero. The new value is shared, but only this graph reloads.
void CQGraphView::setPointDistance(long distance) {
    if (distance < 1 || distance > 100) {
        return;
    }
    sharedPointDistance() = distance;
    reload();
}

void CQGraphView::removeIndicator() {
    if (indicator) {
        indicator->removeFromSuperview();
        indicator.reset();
    }
}

// The bubble is removed because its place depends on the distance and ranges that are about to be
// recomputed.
void CQGraphView::reload() {
    removeIndicator();
    calculateHighLow();
    calculateHighLow2();
    layoutContent();
    plotView->setData(data);
    plotView->setData2(data2);
}

// Example: index 20 at distance 50 gives an offset of 1000 - 480 + 100 = 620 and a goal label x of
// 1040. Low indexes give a negative offset (index 0 gives -380).
void CQGraphView::scrollToPoint(long index, bool animated) {
    const long count = data ? static_cast<long>(data->size()) : 0;
    if (index < 0 || index >= count) {
        return;
    }
    const long distance = pointDistance();
    const auto offset = static_cast<float>(index * distance - 480 + 2 * distance);
    scrollView->setContentOffset({offset, 0}, animated);
    auto frame = goalLabel->frame();
    frame.origin.x = offset + 420;
    platform::View::animate(animated ? kGoalLabelAnimation : 0,
                            [this, frame] { goalLabel->setFrame(frame); });
}

void CQGraphView::showIndicatorForPoint(long index) {
    const long count = data ? static_cast<long>(data->size()) : 0;
    if (count == 0) {
        return;
    }
    // A tap past either end picks the first or last point. A point with no value leaves any
    // earlier bubble in place.
    const long k = std::clamp(index, 0L, count - 1);
    const auto& point = (*data)[static_cast<std::size_t>(k)];
    if (!point->yValue()) {
        return;
    }
    const float y = valueToYCoordinate(*point->yValue());
    const long distance = pointDistance();
    const bool twoSeries = data2.has_value();
    std::optional<std::string> secondText;
    if (twoSeries) {
        const bool paired = k < static_cast<long>(data2->size());
        // When series 2 is shorter than series 1, the second text is an empty string, so the
        // two-text bubble is still used.
        secondText = paired ? (*data2)[static_cast<std::size_t>(k)]->yLabel2() : std::string();
    }
    const double width =
        twoSeries ? CQGraphViewIndicator::kWidthTwoTexts : CQGraphViewIndicator::kWidthOneText;
    // Example: k 3 at distance 50 puts the point at x 240. The one-text bubble spans 200 to 280,
    // and the two-text bubble starts 30 further left and spans 170 to 310. Both are centred on the
    // point.
    const double left = static_cast<double>((k + 1) * distance) - (twoSeries ? 30 : 0);
    // The bubble goes above the point only if it fits with 10 points to spare, that is when y is
    // at least 63. Otherwise it goes 6 below the point.
    const bool sideUp = y - CQGraphViewIndicator::kHeight - 10 >= 10;
    const double top = std::trunc(sideUp ? y - 45 : y + 6);
    removeIndicator();
    indicator =
        CQGraphViewIndicator::create(platform::Rect::make(left, top, width, CQGraphViewIndicator::kHeight),
                                     point->yLabel(), secondText, sideUp);
    indicator->setAlpha(0);
    scrollView->addSubview(indicator);
    // The lambda captures the shared pointer, so the fade acts on this bubble even if a later one
    // replaces it.
    platform::View::animate(0.5, [target = indicator] { target->setAlpha(1); });
}

// reload recomputes the ranges so the goal is inside them, then the goal line and label are placed
// again at the new y.
void CQGraphView::setGoalValue(std::optional<float> value) {
    goalValue = value;
    reload();
    setGoalShown(goalShown);
}

void CQGraphView::setGoalShown(bool shown) {
    goalShown = shown;
    if (!shown || !goalValue) {
        goalLine->removeFromSuperview();
        goalLabel->removeFromSuperview();
        return;
    }
    // The label is 18 high, so subtracting 9 centres it on the line. The line starts at -10 so it
    // also covers the left edge.
    const double g = std::trunc(valueToYCoordinate(*goalValue));
    goalLine->setFrame(platform::Rect::make(-10, g, contentWidth() + kGoalLineOverhang, 1));
    scrollView->addSubview(goalLine);
    auto frame = goalLabel->frame();
    frame.origin.y = g - 9;
    goalLabel->setFrame(frame);
    scrollView->addSubview(goalLabel);
    moveGoalLabel(true);
}

void CQGraphView::setGoalTitle(const std::string& text) {
    goalLabel->setTitle(text);
}

std::string CQGraphView::goalTitle() const {
    return goalLabel->title();
}

// The legends are removed if this is a weight tracker or if no data is set yet. Nothing here adds
// them back.
void CQGraphView::setWeightTracker(bool weightTracker) {
    if (!weightTracker && data) {
        return;
    }
    for (const auto& label : {legend, legend2}) {
        if (label) {
            label->removeFromSuperview();
        }
    }
}

void CQGraphView::moveGoalLabel(bool animated) {
    const double applicationFrameHeight = platform::Device::current().screenSize.height - kStatusBarHeight;
    auto frame = goalLabel->frame();
    // A graph narrower than the screen (the tablet's popover) keeps the whole label in sight.
    const double insideGraph = scrollView->frame().width() - frame.width() - kGoalLabelMargin;
    // Example: a screen height of 768, a scroll view 700 wide and a label 40 wide give min(688,
    // 650) = 650 past the content offset.
    frame.origin.x = scrollView->contentOffset().x + std::min(applicationFrameHeight - 60, insideGraph);
    platform::View::animate(animated ? kGoalLabelAnimation : 0,
                            [this, frame] { goalLabel->setFrame(frame); });
}

void CQGraphView::touchesEnded(double x) {
    if (!touchIndicatorEnabled) {
        return;
    }
    const long distance = pointDistance();
    // Each point owns half a spacing on either side. At distance 50, point 3 (x 240) covers x 215
    // to 265: x 240 gives 3.5, which truncates to 3, and x 265 gives exactly 4. Negative results
    // are clamped to 0 by showIndicatorForPoint.
    const double band =
        (x - 40 - std::floor(static_cast<double>(distance) / 2)) / static_cast<double>(distance);
    showIndicatorForPoint(static_cast<long>(std::trunc(band)));
}

void CQGraphView::scrollViewDidScroll(platform::ScrollView&) {
    // The plot view rebuilds its labels only if the index range near the visible area has changed.
    plotView->visibleRangeDidChange();
}

void CQGraphView::scrollViewWillBeginDragging(platform::ScrollView&) {
    if (indicator) {
        // The bubble is only faded out, not removed. The next reload or bubble removes it.
        platform::View::animate(0.25, [target = indicator] { target->setAlpha(0); });
    }
}

void CQGraphView::scrollViewDidEndDecelerating(platform::ScrollView&) {
    moveGoalLabel(true);
}

// The bottom rule runs 20 past the dirty rect's width.
void CQGraphView::draw(platform::Canvas& canvas, platform::Rect rect) {
    canvas.setFillColor(KVStyle::backgroundColor());
    canvas.fillRect(platform::Rect::make(0, 0, rect.width(), rect.height()));
    canvas.setStrokeColor(platform::Color::white(0, 0.4));
    canvas.setLineWidth(1);
    canvas.beginPath();
    canvas.moveTo(0, kBottomLineY);
    canvas.lineTo(rect.width() + 20, kBottomLineY);
    canvas.stroke();
}
