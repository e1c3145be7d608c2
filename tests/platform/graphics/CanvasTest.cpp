/*
 * Checks that Canvas records drawing calls as a list of JSON commands for a page to replay.
 * Colours become rgba text with the channels scaled to 0–255. Text is flattened to one line and
 * placed on its baseline, and images are referred to by hash and listed once. Calls with
 * non-finite numbers or negative widths are dropped, as are strokes at width zero, and undrawable
 * shapes and dashes are normalised.
 */
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <numbers>

#include "platform/graphics/TextMeasurer.h"

namespace platform {
namespace {

using nlohmann::json;

TEST(CanvasTest, CommandsBecomeJsonThePageReplays) {
    Canvas canvas;
    // Green 0.5 scales to 127.5 and rounds to 128, while alpha stays as the fraction 0.2.
    canvas.setFillColor(Color::rgb(1, 0.5, 0, 0.2));
    canvas.moveTo(10, 230);
    canvas.lineTo(70, 120.5);
    canvas.addArc(40, 40, 3, 0, std::numbers::pi, true);
    canvas.fillAndStroke();
    canvas.setLineJoin(LineJoin::Bevel);
    canvas.setLineDash(1, {4, 2});
    canvas.fillRect(Rect::make(0, 0, 320, 40));
    // White at 0.85 scales to 216.75 and rounds to 217 for each channel.
    canvas.fillLinearGradient(Rect::make(0, 0, 10, 20), {Color::white(1), Color::white(0.85)});

    json expected = json::parse(R"json([
        {"op": "setFillColor", "color": "rgba(255,128,0,0.2)"},
        {"op": "moveTo", "x": 10.0, "y": 230.0},
        {"op": "lineTo", "x": 70.0, "y": 120.5},
        {"op": "arc", "x": 40.0, "y": 40.0, "radius": 3.0, "startAngle": 0.0,
         "endAngle": 3.141592653589793, "clockwise": true},
        {"op": "fillAndStroke"},
        {"op": "setLineJoin", "join": "bevel"},
        {"op": "setLineDash", "phase": 1.0, "lengths": [4.0, 2.0]},
        {"op": "fillRect", "x": 0.0, "y": 0.0, "width": 320.0, "height": 40.0},
        {"op": "linearGradient", "x": 0.0, "y": 0.0, "width": 10.0, "height": 20.0,
         "colors": ["rgba(255,255,255,1)", "rgba(217,217,217,1)"]}
    ])json");
    EXPECT_EQ(canvas.toJson(), expected);
}

TEST(CanvasTest, TextIsPlacedOnItsBaselineAndKeptOnOneLine) {
    Font font{"HelveticaNeue-Medium", 11};
    Canvas canvas;

    // The newline becomes a space, and y moves down by the font's ascent so the given point is the
    // top of the text. The font becomes a CSS string with the medium face written as weight 500.
    canvas.drawText("Goal\n100", {6, 2}, font, Color::white(1), TextAnchor::Center);

    json expected{{"op", "text"},
                  {"text", "Goal 100"},
                  {"x", 6.0},
                  {"y", 2 + TextMeasurer::ascent(font)},
                  {"font", "500 11px \"Liberation Sans\""},
                  {"color", "rgba(255,255,255,1)"},
                  {"align", "center"}};
    EXPECT_EQ(canvas.toJson(), json::array({expected}));
}

TEST(CanvasTest, ImagesAreReferencedByHashAndListedOnce) {
    Image picture = Image::filled(Color::rgb(0, 0, 1), {2, 2});
    Canvas canvas;
    canvas.drawImage(picture, Rect::make(1, 2, 3, 4));
    // The same image drawn twice yields two commands but only one entry in images().
    canvas.drawImage(picture, Rect::make(5, 6, 7, 8));

    EXPECT_EQ(canvas.toJson()[0], (json{{"op", "image"},
                                        {"image", picture.hash()},
                                        {"x", 1.0},
                                        {"y", 2.0},
                                        {"width", 3.0},
                                        {"height", 4.0}}));
    ASSERT_EQ(canvas.images().size(), 1u);
    EXPECT_EQ(canvas.images()[0].hash(), picture.hash());
}

TEST(CanvasTest, CallsWithNumbersThatAreNotFiniteAreLeftOut) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    Canvas canvas;
    // Each call carries a NaN, an infinity or a negative width, and the restore has no matching
    // save, so nothing is recorded.
    canvas.scale(1, infinity);
    canvas.lineTo(nan, 3);
    canvas.fillRect(Rect::make(0, 0, infinity, 1));
    canvas.setLineWidth(nan);
    canvas.setLineWidth(-1);
    canvas.drawText("x", {nan, 0}, Font{}, Color{});
    canvas.restore();
    EXPECT_TRUE(canvas.isEmpty());
}

TEST(CanvasTest, StrokesOfWidthZeroAreLeftOutUntilRestoreBringsTheWidthBack) {
    Canvas canvas;
    canvas.save();
    canvas.setLineWidth(0);
    // With the width at zero, the three stroking calls leave only a fill and a beginPath. Once
    // restore brings the width back, stroke is recorded again.
    canvas.fillAndStroke();
    canvas.stroke();
    canvas.strokeRect(Rect::make(0, 0, 1, 1));
    canvas.restore();
    canvas.stroke();

    std::vector<std::string> ops;
    for (const json& command : canvas.toJson())
        ops.push_back(command["op"]);
    EXPECT_EQ(ops,
              (std::vector<std::string>{"save", "setLineWidth", "fill", "beginPath", "restore", "stroke"}));
}

TEST(CanvasTest, UndrawableShapesAreNormalised) {
    Canvas canvas;
    // A width of −8 at x 10 becomes x 2 with width 8, and the radius 5 is capped at half the
    // shorter side, 4 / 2 = 2.
    canvas.addRoundedRect(Rect::make(10, 10, -8, 4), 5);
    // A dash with a negative length, or with lengths that are all zero, is recorded as an empty
    // pattern.
    canvas.setLineDash(0, {3, -1});
    canvas.setLineDash(0, {0, 0});

    json list = canvas.toJson();
    EXPECT_EQ(list[0], (json{{"op", "roundedRect"},
                             {"x", 2.0},
                             {"y", 10.0},
                             {"width", 8.0},
                             {"height", 4.0},
                             {"radius", 2.0}}));
    EXPECT_EQ(list[1]["lengths"], json::array());
    EXPECT_EQ(list[2]["lengths"], json::array());
}

}  // namespace
}  // namespace platform
