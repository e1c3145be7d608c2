/*
 * Checks that drawing recorded on a Canvas comes out of Rasterizer::render as an Image of the
 * given size in points at the given scale. The covered operations include fills, state saving,
 * paths, arcs, clipping, dashes, images, gradients and text. Most cases read single pixels at
 * edges computed from point coordinates times the scale. anyPixel and anyInk search pixel boxes,
 * for drawing such as text whose exact pixels are not fixed.
 */
#include "platform/graphics/Rasterizer.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/graphics/TestPictures.h"

namespace platform {
namespace {

using testing::colorsNear;
using testing::pictureOf;

const Color kRed = Color::rgb(1, 0, 0);
const Color kBlue = Color::rgb(0, 0, 1);
const Color clear = Color::clear();

// Scans the half-open box from left to right and top to bottom and stops at the first pixel the
// predicate accepts. An empty box gives false.
bool anyPixel(const Image& image, int left, int top, int right, int bottom, auto predicate) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (predicate(image.pixelAt(x, y)))
                return true;
    return false;
}

bool anyInk(const Image& image, int left, int top, int right, int bottom) {
    // Only pixels above alpha 0.3 count, so faint smoothed edges outside the glyphs do not count
    // as ink.
    return anyPixel(image, left, top, right, bottom, [](const Color& color) { return color.alpha > 0.3; });
}

TEST(RasterizerTest, AFilledRectCoversExactlyItsPixelsAtScale) {
    Canvas canvas;
    canvas.setFillColor(kRed);
    // At scale 2 this rect covers pixel columns 4 to 11 and rows 6 to 15. The checks below probe
    // one pixel on each side of every edge.
    canvas.fillRect(Rect::make(2, 3, 4, 5));

    Image image = Rasterizer::render(canvas, {10, 10}, 2);

    EXPECT_EQ(image.pixelWidth(), 20);
    EXPECT_EQ(image.scale(), 2);
    EXPECT_EQ(image.pixelAt(4, 6), kRed);
    EXPECT_EQ(image.pixelAt(11, 15), kRed);
    EXPECT_EQ(image.pixelAt(3, 6), clear);
    EXPECT_EQ(image.pixelAt(12, 6), clear);
    EXPECT_EQ(image.pixelAt(4, 5), clear);
    EXPECT_EQ(image.pixelAt(4, 16), clear);
}

TEST(RasterizerTest, RestoreBringsBackColourAndTransform) {
    Canvas canvas;
    canvas.setFillColor(kBlue);
    // Saving captures the blue fill and the untranslated transform. The restore brings both back,
    // so the second rect is blue and starts at x = 0.
    canvas.save();
    canvas.translate(5, 0);
    canvas.setFillColor(kRed);
    canvas.fillRect(Rect::make(0, 0, 5, 5));
    canvas.restore();
    canvas.fillRect(Rect::make(0, 5, 5, 5));

    Image image = Rasterizer::render(canvas, {10, 10}, 1);

    EXPECT_EQ(image.pixelAt(7, 2), kRed);
    // The red rect was shifted 5 to the right, so (2,2) is left clear.
    EXPECT_EQ(image.pixelAt(2, 2), clear);
    EXPECT_EQ(image.pixelAt(2, 7), kBlue);
}

TEST(RasterizerTest, FillUsesUpThePathAndRectOperationsLeaveItAlone) {
    Canvas canvas;
    canvas.setStrokeColor(kBlue);
    canvas.setLineWidth(2);
    // The path rect is built before fillRect runs. fillRect must neither use nor clear it, fill
    // then paints and consumes it, and the stroke that follows has no path left.
    canvas.addRect(Rect::make(1, 1, 4, 4));
    canvas.setFillColor(kBlue);
    canvas.fillRect(Rect::make(6, 6, 3, 3));
    canvas.setFillColor(kRed);
    canvas.fill();
    canvas.stroke();

    Image image = Rasterizer::render(canvas, {10, 10}, 1);

    EXPECT_EQ(image.pixelAt(3, 3), kRed);
    EXPECT_EQ(image.pixelAt(1, 1), kRed);
    // A 2-wide stroke along x = 1 would have inked column 0, so this pixel being clear shows that
    // the stroke drew nothing.
    EXPECT_EQ(image.pixelAt(0, 3), clear);
    EXPECT_EQ(image.pixelAt(7, 7), kBlue);
}

TEST(RasterizerTest, ClockwiseArcsTurnClockwiseOnScreen) {
    auto halfDisc = [](bool clockwise) {
        Canvas canvas;
        canvas.setFillColor(kRed);
        // The half disc runs from angle 0 to pi around (10,10) with radius 8. With y growing
        // downward, turning clockwise from the rightmost point passes through the bottom, so the
        // clockwise arc fills the lower half.
        canvas.addArc(10, 10, 8, 0, std::numbers::pi, clockwise);
        canvas.fill();
        return Rasterizer::render(canvas, {20, 20}, 1);
    };

    Image clockwise = halfDisc(true);
    Image counterClockwise = halfDisc(false);

    EXPECT_EQ(clockwise.pixelAt(10, 15), kRed);
    EXPECT_EQ(clockwise.pixelAt(10, 5), clear);
    EXPECT_EQ(counterClockwise.pixelAt(10, 5), kRed);
    EXPECT_EQ(counterClockwise.pixelAt(10, 15), clear);
}

TEST(RasterizerTest, ClipLimitsWhatFollows) {
    Canvas canvas;
    // A radius-4 corner leaves pixel (0,0) outside the clip, and x = 15 lies past its right side.
    canvas.addRoundedRect(Rect::make(0, 0, 10, 10), 4);
    canvas.clip();
    canvas.setFillColor(kRed);
    canvas.fillRect(Rect::make(0, 0, 20, 20));

    Image image = Rasterizer::render(canvas, {20, 20}, 1);

    EXPECT_EQ(image.pixelAt(5, 5), kRed);
    EXPECT_EQ(image.pixelAt(0, 0), clear);
    EXPECT_EQ(image.pixelAt(15, 5), clear);
}

TEST(RasterizerTest, AScaleToNothingHidesDrawingUntilRestore) {
    Canvas canvas;
    canvas.setFillColor(kRed);
    canvas.save();
    // Scaling x to 0 flattens the first rect to nothing without breaking rendering; the restore
    // returns to the full-size transform for the second rect.
    canvas.scale(0, 1);
    canvas.fillRect(Rect::make(0, 0, 10, 10));
    canvas.restore();
    canvas.fillRect(Rect::make(0, 0, 2, 2));

    Image image = Rasterizer::render(canvas, {10, 10}, 1);

    EXPECT_EQ(image.pixelAt(1, 1), kRed);
    EXPECT_EQ(image.pixelAt(5, 5), clear);
}

TEST(RasterizerTest, DashesLeaveGaps) {
    Canvas canvas;
    canvas.setStrokeColor(kRed);
    canvas.setLineWidth(2);
    // With 4 on and 4 off from phase 0, the line is inked for x from 0 to 4 and from 8 to 12, with
    // a gap between. Pixels 2, 6 and 10 land in one of each.
    canvas.setLineDash(0, {4, 4});
    canvas.moveTo(0, 5);
    canvas.lineTo(20, 5);
    canvas.stroke();

    Image image = Rasterizer::render(canvas, {20, 10}, 1);

    EXPECT_EQ(image.pixelAt(2, 5), kRed);
    EXPECT_EQ(image.pixelAt(6, 5), clear);
    EXPECT_EQ(image.pixelAt(10, 5), kRed);
}

TEST(RasterizerTest, ImagesAreStretchedIntoTheirRect) {
    Image picture = pictureOf(2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; });
    Canvas canvas;
    // The red pixel is stretched over x from 10 to 20 and the blue one over 20 to 30. Samples at
    // 11 and 28 stay clear of the blend in the middle.
    canvas.drawImage(picture, Rect::make(10, 0, 20, 10));

    Image image = Rasterizer::render(canvas, {40, 10}, 1);

    EXPECT_EQ(image.pixelAt(5, 5), clear);
    EXPECT_TRUE(colorsNear(image.pixelAt(11, 5), kRed, 0.01));
    EXPECT_TRUE(colorsNear(image.pixelAt(28, 5), kBlue, 0.01));
    EXPECT_EQ(image.pixelAt(35, 5), clear);
}

TEST(RasterizerTest, GradientRunsFromTheFirstColourAtTheTopToTheLastAtTheBottom) {
    Canvas canvas;
    // The stops run from white at 1 to 0.85 over 100 rows, so row 50 lies near the midpoint,
    // 0.925.
    canvas.fillLinearGradient(Rect::make(0, 0, 4, 100), {Color::white(1), Color::white(0.85)});

    Image image = Rasterizer::render(canvas, {4, 100}, 1);

    EXPECT_TRUE(colorsNear(image.pixelAt(2, 0), Color::white(1), 0.01));
    EXPECT_TRUE(colorsNear(image.pixelAt(2, 50), Color::white(0.925), 0.01));
    EXPECT_TRUE(colorsNear(image.pixelAt(2, 99), Color::white(0.85), 0.01));
}

TEST(RasterizerTest, TextSitsBelowItsPointAndFollowsTheAlignment) {
    Font font{"HelveticaNeue", 20};
    auto textAt = [&](TextAnchor anchor) {
        Canvas canvas;
        canvas.drawText("MMM", {50, 10}, font, Color::white(0), anchor);
        // At scale 2 the anchor point (50,10) is pixel (100,20). The boxes below test on which
        // side of that pixel ink appears.
        return Rasterizer::render(canvas, {100, 40}, 2);
    };

    Image left = textAt(TextAnchor::Left);
    Image right = textAt(TextAnchor::Right);
    Image center = textAt(TextAnchor::Center);

    // Nothing is drawn above row 20, and left-anchored text stays right of column 100.
    // Right-anchored text stays left of it, and centred text reaches both sides.
    EXPECT_FALSE(anyInk(left, 0, 0, 200, 20));
    EXPECT_TRUE(anyInk(left, 100, 20, 200, 80));
    EXPECT_FALSE(anyInk(left, 0, 0, 100, 80));
    EXPECT_TRUE(anyInk(right, 0, 20, 100, 80));
    EXPECT_FALSE(anyInk(right, 101, 0, 200, 80));
    EXPECT_TRUE(anyInk(center, 60, 20, 100, 80));
    EXPECT_TRUE(anyInk(center, 100, 20, 140, 80));
}

TEST(RasterizerTest, EmojiDrawInColourInBlackText) {
    Canvas canvas;
    // The text colour is black, so a pixel strong in red and green but low in blue can only come
    // from a colour glyph.
    canvas.drawText("\U0001F600", {0, 0}, Font{"HelveticaNeue", 30}, Color::white(0));
    const Image picture = Rasterizer::render(canvas, {40, 40}, 1);
    EXPECT_TRUE(anyPixel(picture, 0, 0, 40, 40, [](const Color& color) {
        return color.alpha > 0.5 && color.red > 0.6 && color.green > 0.4 && color.blue < 0.3;
    })) << "the face is drawn from the colour emoji font, not as an empty box";
}

TEST(RasterizerTest, TextKeepsTheCurrentPath) {
    Canvas canvas;
    canvas.addRect(Rect::make(0, 0, 4, 4));
    // Font{} is the default font. Drawing text must leave the current path in place for the fill
    // that follows.
    canvas.drawText("A", {10, 0}, Font{}, kBlue);
    canvas.setFillColor(kRed);
    canvas.fill();

    EXPECT_EQ(Rasterizer::render(canvas, {30, 30}, 1).pixelAt(2, 2), kRed);
}

}  // namespace
}  // namespace platform
