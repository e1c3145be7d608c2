/*
 * Implements the recording side of Canvas: each public call checks its numbers and appends one
 * draw command, or none, to commands_. Arguments that are NaN or infinite drop the call, and some
 * values are normalised before recording. lineWidths_ mirrors save and restore so that strokes of
 * width 0 can be replaced by path-clearing commands. toJson and images then read the finished list
 * in recording order.
 */
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasurer.h"

namespace platform {

namespace {

// True only when every value is finite; an empty list counts as finite.
bool finite(std::initializer_list<double> values) {
    return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

bool finite(const Rect& rect) {
    return finite({rect.minX(), rect.minY(), rect.width(), rect.height()});
}

bool finite(const Color& color) {
    return finite({color.red, color.green, color.blue, color.alpha});
}

// The same rect with a positive width and height.
Rect standardized(const Rect& rect) {
    return Rect::make(std::min(rect.minX(), rect.maxX()), std::min(rect.minY(), rect.maxY()),
                      std::abs(rect.width()), std::abs(rect.height()));
}

std::string singleLine(const std::string& text) {
    // The text is first made valid UTF-8, then each newline, carriage return and tab byte becomes
    // one space, so "a\tb" is drawn as "a b".
    std::string line = TextLayout::validUtf8(text);
    std::ranges::replace_if(
        line, [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return line;
}

}  // namespace

void Canvas::record(DrawCommand command) {
    commands_.push_back(std::move(command));
}

void Canvas::save() {
    // Pushes the current width, so setLineWidth inside this save level changes only the copy that
    // restore later discards.
    lineWidths_.push_back(lineWidth());
    record(draw::Save{});
}

void Canvas::restore() {
    // A single entry means no save is open; restore then records nothing, which keeps Save and
    // Restore balanced in the list.
    if (lineWidths_.size() == 1)
        return;
    lineWidths_.pop_back();
    record(draw::Restore{});
}

void Canvas::translate(double x, double y) {
    if (finite({x, y}))
        record(draw::Translate{x, y});
}

void Canvas::scale(double x, double y) {
    if (finite({x, y}))
        record(draw::Scale{x, y});
}

void Canvas::setFillColor(Color color) {
    if (finite(color))
        record(draw::SetFillColor{color});
}

void Canvas::setStrokeColor(Color color) {
    if (finite(color))
        record(draw::SetStrokeColor{color});
}

void Canvas::setLineWidth(double width) {
    if (!finite({width}) || width < 0)
        return;
    // Zero is accepted here; stroke, fillAndStroke and strokeRect consult it to leave out the
    // stroke.
    lineWidths_.back() = width;
    record(draw::SetLineWidth{width});
}

void Canvas::setLineCap(LineCap cap) {
    record(draw::SetLineCap{cap});
}

void Canvas::setLineJoin(LineJoin join) {
    record(draw::SetLineJoin{join});
}

void Canvas::setLineDash(double phase, std::vector<double> lengths) {
    if (!finite({phase}))
        return;
    // A pattern draws only if every length is finite and non-negative and at least one is
    // positive. For example, {4, -1} or {0, 0} become an empty, solid pattern.
    bool drawable =
        std::ranges::all_of(lengths, [](double length) { return std::isfinite(length) && length >= 0; }) &&
        std::ranges::any_of(lengths, [](double length) { return length > 0; });
    if (!drawable)
        lengths.clear();
    record(draw::SetLineDash{phase, std::move(lengths)});
}

void Canvas::beginPath() {
    record(draw::BeginPath{});
}

void Canvas::moveTo(double x, double y) {
    if (finite({x, y}))
        record(draw::MoveTo{x, y});
}

void Canvas::lineTo(double x, double y) {
    if (finite({x, y}))
        record(draw::LineTo{x, y});
}

void Canvas::curveTo(double control1X, double control1Y, double control2X, double control2Y, double x,
                     double y) {
    if (finite({control1X, control1Y, control2X, control2Y, x, y}))
        record(draw::CurveTo{control1X, control1Y, control2X, control2Y, x, y});
}

void Canvas::addArc(double centerX, double centerY, double radius, double startAngle, double endAngle,
                    bool clockwise) {
    if (finite({centerX, centerY, radius, startAngle, endAngle}) && radius >= 0)
        record(draw::Arc{centerX, centerY, radius, startAngle, endAngle, clockwise});
}

void Canvas::closePath() {
    record(draw::ClosePath{});
}

void Canvas::addRect(const Rect& rect) {
    if (finite(rect))
        record(draw::AddRect{rect});
}

void Canvas::addRoundedRect(const Rect& rect, double cornerRadius) {
    if (!finite(rect) || !finite({cornerRadius}))
        return;
    Rect positive = standardized(rect);
    // After standardizing, a rect of width -40 and height 20 with radius 30 becomes width 40 and
    // radius 10; a negative radius clamps to 0.
    double radius = std::clamp(cornerRadius, 0.0, std::min(positive.width(), positive.height()) / 2);
    record(draw::AddRoundedRect{positive, radius});
}

void Canvas::fill() {
    record(draw::Fill{});
}

void Canvas::stroke() {
    // With width 0 the stroke becomes BeginPath, which still empties the current path as a real
    // stroke would.
    if (lineWidth() > 0)
        record(draw::Stroke{});
    else
        record(draw::BeginPath{});
}

void Canvas::fillAndStroke() {
    // A zero width leaves only the fill, which still empties the path.
    if (lineWidth() > 0)
        record(draw::FillAndStroke{});
    else
        record(draw::Fill{});
}

void Canvas::clip() {
    record(draw::Clip{});
}

void Canvas::fillRect(const Rect& rect) {
    if (finite(rect))
        record(draw::FillRect{rect});
}

void Canvas::strokeRect(const Rect& rect) {
    if (finite(rect) && lineWidth() > 0)
        record(draw::StrokeRect{rect});
}

void Canvas::drawText(const std::string& text, Point point, const Font& font, Color color,
                      TextAnchor anchor) {
    if (text.empty() || !finite({point.x, point.y, font.pointSize}) || font.pointSize <= 0 || !finite(color))
        return;
    // The command stores the baseline, found by adding the font's ascent to the top of the line
    // box given by point.y.
    record(
        draw::DrawText{singleLine(text), point.x, point.y + TextMeasurer::ascent(font), font, color, anchor});
}

void Canvas::drawImage(const Image& image, const Rect& rect) {
    if (finite(rect))
        record(draw::DrawImage{image, rect});
}

void Canvas::fillLinearGradient(const Rect& rect, std::vector<Color> colorsFromTopToBottom) {
    if (colorsFromTopToBottom.empty() || !finite(rect) ||
        !std::ranges::all_of(colorsFromTopToBottom, [](const Color& color) { return finite(color); }))
        return;
    record(draw::FillLinearGradient{rect, std::move(colorsFromTopToBottom)});
}

nlohmann::json Canvas::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const DrawCommand& command : commands_)
        list.push_back(platform::toJson(command));
    return list;
}

std::vector<Image> Canvas::images() const {
    std::vector<Image> images;
    std::set<std::string> seen;
    // Images are deduplicated by hash, keeping the first occurrence of each in drawing order.
    for (const DrawCommand& command : commands_)
        if (const auto* drawing = std::get_if<draw::DrawImage>(&command))
            if (seen.insert(drawing->image.hash()).second)
                images.push_back(drawing->image);
    return images;
}

}  // namespace platform
