/*
 * Plain aggregates, one per display-list operation, gathered into the DrawCommand variant so that
 * a list of commands can hold any mix of operations by value. The structs carry data only and no
 * behaviour. A consumer picks the case with std::visit or std::get. The order of the alternatives
 * fixes each one's index(), so inserting a new struct in the middle renumbers every alternative
 * after it. toJson turns one command into an object keyed by "op".
 */
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
// Which end of a line of text lies at the point it is drawn at.
enum class TextAnchor { Left, Center, Right };

// The entries of a Canvas's display list. Canvas.h describes what each does.
namespace draw {

// Save, Restore, BeginPath, ClosePath and the fill, stroke and clip tags are empty: the
// alternative held in the variant is the whole instruction.
struct Save {};
struct Restore {};
struct Translate {
    double x, y;
};
struct Scale {
    double x, y;
};
struct SetFillColor {
    Color color;
};
struct SetStrokeColor {
    Color color;
};
struct SetLineWidth {
    double width;
};
struct SetLineCap {
    LineCap cap;
};
struct SetLineJoin {
    LineJoin join;
};
struct SetLineDash {
    double phase;
    std::vector<double> lengths;
};
struct BeginPath {};
struct MoveTo {
    double x, y;
};
struct LineTo {
    double x, y;
};
struct CurveTo {
    double control1X, control1Y, control2X, control2Y, x, y;
};
struct Arc {
    double centerX, centerY, radius, startAngle, endAngle;
    bool clockwise;
};
struct ClosePath {};
struct AddRect {
    Rect rect;
};
struct AddRoundedRect {
    Rect rect;
    double cornerRadius;
};
struct Fill {};
struct Stroke {};
struct FillAndStroke {};
struct Clip {};
struct FillRect {
    Rect rect;
};
struct StrokeRect {
    Rect rect;
};
// x is where the anchored end of the line sits, as chosen by anchor. The command carries its own
// font and colour.
struct DrawText {
    std::string text;
    double x, baseline;
    Font font;
    Color color;
    TextAnchor anchor;
};
// Holding the Image by value stays cheap because Image copies share one pixel storage, so many
// entries can draw the same picture.
struct DrawImage {
    Image image;
    Rect rect;
};
struct FillLinearGradient {
    Rect rect;
    std::vector<Color> colors;
};

}  // namespace draw

using DrawCommand =
    std::variant<draw::Save, draw::Restore, draw::Translate, draw::Scale, draw::SetFillColor,
                 draw::SetStrokeColor, draw::SetLineWidth, draw::SetLineCap, draw::SetLineJoin,
                 draw::SetLineDash, draw::BeginPath, draw::MoveTo, draw::LineTo, draw::CurveTo, draw::Arc,
                 draw::ClosePath, draw::AddRect, draw::AddRoundedRect, draw::Fill, draw::Stroke,
                 draw::FillAndStroke, draw::Clip, draw::FillRect, draw::StrokeRect, draw::DrawText,
                 draw::DrawImage, draw::FillLinearGradient>;

// {"op": name, arguments...}, e.g. {"op":"lineTo","x":10,"y":20}.
nlohmann::json toJson(const DrawCommand& command);

}  // namespace platform
