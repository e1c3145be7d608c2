/*
 * Draws the graph's series inside the scroll view and sends taps back to the graph, which it holds
 * only weakly. x comes from the shared point distance and y from the shared ranges. Only indices
 * near the visible area are drawn and labelled. visibleIndexRange widens the visible bounds by one
 * view width on each side, and visibleRangeDidChange rebuilds the labels only when that range
 * moves.
 */
#include "body/CQGraphViewPlotView.h"

#include <algorithm>
#include <cmath>

#include "body/CQGraphView.h"
#include "core/KVStyle.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kLeftMargin = 40;
const platform::Color kOrange = platform::Color::rgb(0.937, 0.353, 0.157);
const platform::Color kGrey = platform::Color::rgb(0.7, 0.7, 0.7);
const platform::Color kSecondFill = platform::Color::rgb(230.0 / 255, 242.0 / 255, 250.0 / 255, 0.2);

// low maps to kPlotHeight (the bottom) and high to 0. Example: with low 10 and high 20, a value of
// 15 lands at kPlotHeight/2.
float heightInRange(float value, float low, float high) {
    return CQGraphViewPlotView::kPlotHeight -
           (value - low) / (high - low) * static_cast<float>(CQGraphViewPlotView::kPlotHeight);
}

}  // namespace

std::shared_ptr<CQGraphViewPlotView> CQGraphViewPlotView::create(std::weak_ptr<CQGraphView> graph) {
    auto plot = std::make_shared<CQGraphViewPlotView>();
    plot->graph_ = std::move(graph);
    std::weak_ptr<CQGraphViewPlotView> weak = plot;
    plot->addGestureRecognizer(
        std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer& tap) {
            if (auto self = weak.lock()) {
                self->touchesEnded(tap.locationInView(self.get()));
            }
        }));
    return plot;
}

// Example: at distance 50, index 0 is at x 90 and index 3 at x 240.
double CQGraphViewPlotView::xCoordinate(long index) {
    return static_cast<double>((index + 1) * CQGraphView::pointDistance()) + kLeftMargin;
}

float CQGraphViewPlotView::valueToYCoordinate(float value) {
    return heightInRange(value, CQGraphView::ranges().low, CQGraphView::ranges().high);
}

float CQGraphViewPlotView::valueToYCoordinate2(float value) {
    return heightInRange(value, CQGraphView::ranges().low2, CQGraphView::ranges().high2);
}

float CQGraphViewPlotView::yCoordinate(const CQGraphViewPoint& point) {
    // A missing value counts as 0, though drawSeries skips such points before calling this.
    return valueToYCoordinate(point.yValue().value_or(0.0F));
}

float CQGraphViewPlotView::yCoordinate2(const CQGraphViewPoint& point) {
    return valueToYCoordinate2(point.yValue2().value_or(0.0F));
}

void CQGraphViewPlotView::setData(std::optional<CQGraphPoints> points) {
    data = std::move(points);
    // Labels come from series 1 alone, so only setData rebuilds them.
    makeXAxisLabels();
    setNeedsDisplay();
}

void CQGraphViewPlotView::setData2(std::optional<CQGraphPoints> points) {
    data2 = std::move(points);
    setNeedsDisplay();
}

void CQGraphViewPlotView::touchesEnded(platform::Point location) {
    if (auto graph = graph_.lock()) {
        graph->touchesEnded(location.x);
    }
}

namespace {

long labelStep() {
    // 50 divided by the distance, truncated: 50 gives 1, 20 gives 2, 10 gives 5 and 30 gives 1.
    // Distances over 50 give 0, which becomes 1.
    const auto step =
        static_cast<long>(static_cast<float>(1.0 / (static_cast<double>(CQGraphView::pointDistance()) / 50)));
    return step < 2 ? 1 : step;
}

}  // namespace

std::pair<long, long> CQGraphViewPlotView::visibleIndexRange(long count) const {
    const auto scroll = superview();
    const double distance = static_cast<double>(CQGraphView::pointDistance());
    // The superview is the scroll view, so its bounds' minX is the current scroll offset.
    const double left = scroll ? scroll->bounds().minX() : 0;
    const double width = scroll ? scroll->bounds().width() : bounds().width();
    const double margin = width;
    const long step = labelStep();
    // Example: offset 1000, width 700, distance 50 and step 1 give first = 5 - 1 = 4 and last = 48
    // + 1 = 49, clamped to the point count. The range is half-open.
    long first = static_cast<long>(std::floor((left - margin - kLeftMargin) / distance)) - 1;
    // Rounding first down to a multiple of step keeps the labels on the same indices while
    // scrolling. max() undoes the negative values that % gives for a negative first.
    first = std::max(0L, first - first % step);
    const long last = static_cast<long>(std::ceil((left + width + margin - kLeftMargin) / distance)) + 1;
    return {std::min(first, count), std::clamp(last, 0L, count)};
}

void CQGraphViewPlotView::visibleRangeDidChange() {
    const long count = data ? static_cast<long>(data->size()) : 0;
    // This check skips the label rebuild on scroll events that do not change the range.
    if (visibleIndexRange(count) != labelledRange_) {
        makeXAxisLabels();
        setNeedsDisplay();
    }
}

void CQGraphViewPlotView::makeXAxisLabels() {
    for (const auto& label : xAxisLabels) {
        label->removeFromSuperview();
    }
    xAxisLabels.clear();
    const long count = data ? static_cast<long>(data->size()) : 0;
    labelledRange_ = visibleIndexRange(count);
    // When count is 0 the range is (0, 0), so the loop never dereferences data.
    for (long i = labelledRange_.first; i < labelledRange_.second; i += labelStep()) {
        auto label = platform::Label::create(platform::Rect::make(xCoordinate(i), 234, 60, 15));
        label->setText((*data)[static_cast<std::size_t>(i)]->xLabel());
        label->setFont(KVStyle::regularFontWithSize(10, false));
        label->setTextColor(KVStyle::cellTextColor());
        label->setBackgroundColor(platform::Color::clear());
        addSubview(label);
        xAxisLabels.push_back(label);
    }
}

void CQGraphViewPlotView::drawXAxisLabelsWithContext(platform::Canvas& canvas) {
    canvas.setStrokeColor(platform::Color::white(0, 0.3));
    canvas.setLineWidth(1);
    for (long i = labelledRange_.first; i < labelledRange_.second; i += labelStep()) {
        // Ticks sit at the same indices as the labels, and the 0.5 shift centres each 1-point tick
        // on a pixel column.
        const double x = xCoordinate(i) - 0.5;
        canvas.beginPath();
        canvas.moveTo(x, kPlotHeight);
        canvas.lineTo(x, kPlotHeight + 6);
        canvas.stroke();
    }
}

void CQGraphViewPlotView::drawSeries(platform::Canvas& canvas, const CQGraphPoints& points, bool second) {
    // Points with no value are skipped, so the line runs straight across gaps.
    std::vector<platform::Point> vertices;
    const auto [first, last] = visibleIndexRange(static_cast<long>(points.size()));
    for (auto i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(last); ++i) {
        const auto& point = *points[i];
        if ((second ? point.yValue2() : point.yValue()).has_value()) {
            const float y = second ? yCoordinate2(point) : yCoordinate(point);
            vertices.push_back({xCoordinate(static_cast<long>(i)), static_cast<double>(y)});
        }
    }
    if (vertices.empty()) {
        return;
    }
    const platform::Color lineColor = second ? kGrey : kOrange;
    // The fill checks the list's size, not the number of visible vertices, so one visible vertex
    // can still get a zero-width fill.
    if (points.size() >= 2) {
        // Series 1 uses kOrange's colour at 20% opacity.
        canvas.setFillColor(second ? kSecondFill : platform::Color::rgb(0.937, 0.353, 0.157, 0.2));
        canvas.beginPath();
        canvas.moveTo(vertices.front().x, kPlotHeight);
        for (const auto& vertex : vertices) {
            canvas.lineTo(vertex.x, vertex.y);
        }
        canvas.lineTo(vertices.back().x, kPlotHeight);
        canvas.closePath();
        canvas.fill();
    }
    canvas.setStrokeColor(lineColor);
    canvas.setLineWidth(2);
    canvas.setLineJoin(platform::LineJoin::Bevel);
    if (vertices.size() >= 2) {
        canvas.beginPath();
        canvas.moveTo(vertices.front().x, vertices.front().y);
        for (std::size_t i = 1; i < vertices.size(); ++i) {
            canvas.lineTo(vertices[i].x, vertices[i].y);
        }
        canvas.stroke();
    }
    // The dots are drawn last, filled with the background and ringed in the line colour, so they
    // sit on top of the line.
    canvas.setFillColor(KVStyle::backgroundColor());
    for (const auto& vertex : vertices) {
        canvas.beginPath();
        canvas.addArc(vertex.x, std::floor(vertex.y), 3, 0, 2 * M_PI, true);
        canvas.closePath();
        canvas.fillAndStroke();
    }
}

void CQGraphViewPlotView::draw(platform::Canvas& canvas, platform::Rect) {
    // Series 2 is drawn after series 1, so it lies on top.
    drawXAxisLabelsWithContext(canvas);
    if (data) {
        drawSeries(canvas, *data, false);
    }
    if (data2) {
        drawSeries(canvas, *data2, true);
    }
}
