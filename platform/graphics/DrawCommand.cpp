/*
 * Turns each draw command into one JSON object for the page, keyed by "op" with the command's
 * fields. toJson visits the DrawCommand variant and picks the toJsonOf overload for the
 * alternative it holds. Rect-based commands share the op helper that writes x, y, width and
 * height. Colours and fonts go out as CSS text and enums as lower-case names.
 */
#include "platform/graphics/DrawCommand.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

// Commands without arguments are just {"op": name}.
json op(const char* name) {
    return json{{"op", name}};
}

json op(const char* name, const Rect& rect, json more = json::object()) {
    json command{{"op", name},
                 {"x", rect.minX()},
                 {"y", rect.minY()},
                 {"width", rect.width()},
                 {"height", rect.height()}};
    // Fields in more are merged over the rect's keys, so a key of the same name would replace
    // them.
    command.update(more);
    return command;
}

const char* nameOf(LineCap cap) {
    switch (cap) {
        case LineCap::Butt:
            return "butt";
        case LineCap::Round:
            return "round";
        case LineCap::Square:
            return "square";
    }
    // Reached only for a value outside the enumerators; it falls back to the start-state name, as
    // the join and anchor versions below do.
    return "butt";
}

const char* nameOf(LineJoin join) {
    switch (join) {
        case LineJoin::Miter:
            return "miter";
        case LineJoin::Round:
            return "round";
        case LineJoin::Bevel:
            return "bevel";
    }
    return "miter";
}

const char* nameOf(TextAnchor anchor) {
    switch (anchor) {
        case TextAnchor::Left:
            return "left";
        case TextAnchor::Center:
            return "center";
        case TextAnchor::Right:
            return "right";
    }
    return "left";
}

json toJsonOf(const draw::Save&) {
    return op("save");
}
json toJsonOf(const draw::Restore&) {
    return op("restore");
}
json toJsonOf(const draw::Translate& c) {
    return {{"op", "translate"}, {"x", c.x}, {"y", c.y}};
}
json toJsonOf(const draw::Scale& c) {
    return {{"op", "scale"}, {"x", c.x}, {"y", c.y}};
}
json toJsonOf(const draw::SetFillColor& c) {
    return {{"op", "setFillColor"}, {"color", c.color.cssText()}};
}
json toJsonOf(const draw::SetStrokeColor& c) {
    return {{"op", "setStrokeColor"}, {"color", c.color.cssText()}};
}
json toJsonOf(const draw::SetLineWidth& c) {
    return {{"op", "setLineWidth"}, {"width", c.width}};
}
json toJsonOf(const draw::SetLineCap& c) {
    return {{"op", "setLineCap"}, {"cap", nameOf(c.cap)}};
}
json toJsonOf(const draw::SetLineJoin& c) {
    return {{"op", "setLineJoin"}, {"join", nameOf(c.join)}};
}
json toJsonOf(const draw::SetLineDash& c) {
    // The lengths vector becomes a JSON array, empty for a solid line.
    return {{"op", "setLineDash"}, {"phase", c.phase}, {"lengths", c.lengths}};
}
json toJsonOf(const draw::BeginPath&) {
    return op("beginPath");
}
json toJsonOf(const draw::MoveTo& c) {
    return {{"op", "moveTo"}, {"x", c.x}, {"y", c.y}};
}
json toJsonOf(const draw::LineTo& c) {
    return {{"op", "lineTo"}, {"x", c.x}, {"y", c.y}};
}
json toJsonOf(const draw::CurveTo& c) {
    return {{"op", "curveTo"},
            {"cp1x", c.control1X},
            {"cp1y", c.control1Y},
            {"cp2x", c.control2X},
            {"cp2y", c.control2Y},
            {"x", c.x},
            {"y", c.y}};
}
json toJsonOf(const draw::Arc& c) {
    return {{"op", "arc"},
            {"x", c.centerX},
            {"y", c.centerY},
            {"radius", c.radius},
            {"startAngle", c.startAngle},
            {"endAngle", c.endAngle},
            {"clockwise", c.clockwise}};
}
json toJsonOf(const draw::ClosePath&) {
    return op("closePath");
}
json toJsonOf(const draw::AddRect& c) {
    return op("rect", c.rect);
}
json toJsonOf(const draw::AddRoundedRect& c) {
    return op("roundedRect", c.rect, {{"radius", c.cornerRadius}});
}
json toJsonOf(const draw::Fill&) {
    return op("fill");
}
json toJsonOf(const draw::Stroke&) {
    return op("stroke");
}
json toJsonOf(const draw::FillAndStroke&) {
    return op("fillAndStroke");
}
json toJsonOf(const draw::Clip&) {
    return op("clip");
}
json toJsonOf(const draw::FillRect& c) {
    return op("fillRect", c.rect);
}
json toJsonOf(const draw::StrokeRect& c) {
    return op("strokeRect", c.rect);
}
// The page's "y" is the baseline that Canvas::drawText already derived from the line-box top, not
// the point it was given.
json toJsonOf(const draw::DrawText& c) {
    return {{"op", "text"},
            {"text", c.text},
            {"x", c.x},
            {"y", c.baseline},
            {"font", c.font.cssText()},
            {"color", c.color.cssText()},
            {"align", nameOf(c.anchor)}};
}
// Only the image's hash goes into the list; Canvas::images gives the pictures themselves, each
// once.
json toJsonOf(const draw::DrawImage& c) {
    return op("image", c.rect, {{"image", c.image.hash()}});
}
json toJsonOf(const draw::FillLinearGradient& c) {
    // Colours keep their top-to-bottom order in the array.
    json colors = json::array();
    for (const Color& color : c.colors)
        colors.push_back(color.cssText());
    return op("linearGradient", c.rect, {{"colors", colors}});
}

}  // namespace

json toJson(const DrawCommand& command) {
    // The generic lambda needs a toJsonOf overload for every alternative of DrawCommand, or this
    // does not compile.
    return std::visit([](const auto& entry) { return toJsonOf(entry); }, command);
}

}  // namespace platform
