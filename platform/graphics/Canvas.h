#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/graphics/DrawCommand.h"

namespace platform {

// Records drawing calls as a display list in points, y downwards, for two back ends: the page
// replays toJson() on an HTML canvas, Rasterizer replays the list with cairo. The semantics,
// which the page follows:
// - Start state: identity transform, fill and stroke black, line width 1, butt caps, miter
//   joins, no dash, no clip, empty path. save/restore keep and bring back the transform,
//   colours, line settings and clip; restore without save does nothing.
// - fill, stroke, fillAndStroke and clip use the current path and then empty it (HTML: call
//   beginPath() after them). fillRect, strokeRect, text, image and linearGradient leave the
//   path alone. Fills use the non-zero rule.
// - Angles are in radians; "clockwise" arcs turn clockwise on screen.
// - A stroke with line width 0 draws nothing; it is left out of the list.
// - Text: one line; "y" is the baseline, "x" the left end, centre or right end by "align".
// - image: the picture whose Image::hash() is "image", stretched into the rect.
// - linearGradient: fills the rect with the colours evenly spaced from top to bottom.
// Calls with a NaN or infinite number are ignored, as HTML's canvas ignores them.
class Canvas {
public:
    void save();
    void restore();
    void translate(double x, double y);
    void scale(double x, double y);

    void setFillColor(Color color);
    void setStrokeColor(Color color);
    // Negative widths are ignored.
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    // Alternating dash and gap lengths, starting phase into the pattern; empty for a solid
    // line. A pattern with a negative length or without any positive one draws solid.
    void setLineDash(double phase, std::vector<double> lengths);

    void beginPath();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double control1X, double control1Y, double control2X, double control2Y, double x, double y);
    // A line from the current point to the arc's start, then the arc.
    void addArc(double centerX, double centerY, double radius, double startAngle, double endAngle,
                bool clockwise);
    void closePath();
    void addRect(const Rect& rect);
    // The radius is limited to half the shorter side.
    void addRoundedRect(const Rect& rect, double cornerRadius);

    void fill();
    void stroke();
    void fillAndStroke();
    void clip();
    void fillRect(const Rect& rect);
    void strokeRect(const Rect& rect);

    // One line of text whose line box starts at point.y; point.x is its left end, centre or
    // right end by anchor. Line breaks and tabs are drawn as spaces.
    void drawText(const std::string& text, Point point, const Font& font, Color color,
                  TextAnchor anchor = TextAnchor::Left);
    void drawImage(const Image& image, const Rect& rect);
    // No colours draw nothing; one colour fills the rect with it.
    void fillLinearGradient(const Rect& rect, std::vector<Color> colorsFromTopToBottom);

    const std::vector<DrawCommand>& commands() const { return commands_; }
    bool isEmpty() const { return commands_.empty(); }
    nlohmann::json toJson() const;
    // The pictures the list draws, each once.
    std::vector<Image> images() const;

private:
    void record(DrawCommand command);
    double lineWidth() const { return lineWidths_.back(); }

    std::vector<DrawCommand> commands_;
    // The line width in force, per save level, so strokes of width 0 can be left out.
    std::vector<double> lineWidths_{1};
};

}  // namespace platform
