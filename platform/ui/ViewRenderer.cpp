/*
 * Turns a view tree into a canvas display list and rasterizes that list into images. renderTree
 * draws each view in its own bounds coordinates: clip, background, the view's content and custom
 * drawing, subviews shifted to their frame origins, then the border on top. Opacity multiplies
 * down the tree. render lays the view out first, the sized image variant shrinks the scale to fit
 * bitmap limits, and contentImage briefly enlarges a scroll view to its content size.
 */
#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Rasterizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

Color faded(Color color, double alpha) {
    color.alpha *= alpha;
    return color;
}

void renderTree(View& view, Canvas& canvas, double alpha) {
    alpha *= view.alpha();
    // Alpha is cumulative, so a parent at 0.1 over a child at 0.05 gives 0.005, and the child and
    // its whole subtree are skipped.
    if (view.isHidden() || alpha < 0.01) {
        return;
    }
    Rect bounds = view.bounds();
    canvas.save();
    // Moves the bounds origin onto the canvas origin, so content placed at bounds.minX lands at
    // the view's left edge.
    canvas.translate(-bounds.minX(), -bounds.minY());
    if (view.clipsToBounds()) {
        canvas.addRoundedRect(bounds, view.cornerRadius());
        canvas.clip();
    }
    if (auto background = view.backgroundColor()) {
        canvas.setFillColor(faded(*background, alpha));
        canvas.addRoundedRect(bounds, view.cornerRadius());
        canvas.fill();
    }
    view.renderContent(canvas);
    view.draw(canvas, bounds);
    for (auto& child : view.subviews()) {
        canvas.save();
        // Each child draws in its parent's coordinates at its frame origin; the save/restore pair
        // keeps that shift from reaching the next sibling.
        canvas.translate(child->frame().minX(), child->frame().minY());
        renderTree(*child, canvas, alpha);
        canvas.restore();
    }
    // The border is drawn after the subviews, so it sits on top of them.
    if (view.borderWidth() > 0) {
        // A stroke straddles its path, so the path is inset by half the width: with width 2 the
        // path is 1 in and the stroke covers 0 to 2, inside the bounds.
        double inset = view.borderWidth() / 2;
        canvas.setStrokeColor(faded(view.borderColor(), alpha));
        canvas.setLineWidth(view.borderWidth());
        canvas.addRoundedRect(Rect::make(bounds.minX() + inset, bounds.minY() + inset,
                                         bounds.width() - 2 * inset, bounds.height() - 2 * inset),
                              view.cornerRadius());
        canvas.stroke();
    }
    canvas.restore();
}

// The scale at which size fits the largest bitmap, at most the asked one.
double fittingScale(Size size, double scale) {
    const double side = static_cast<double>(Bitmap::maximumSide);
    const double area = static_cast<double>(Bitmap::maximumPixelCount);
    // Takes the smallest of the asked scale, the per-side limits and the area limit; a 100 by 50
    // point size at scale 3 keeps 3 while 300 and 150 pixels are within the limits.
    double fitting = std::min(
        {scale, side / size.width, side / size.height, std::sqrt(area / (size.width * size.height))});
    // Rounding to whole pixels can still overshoot, so the scale shrinks by 0.1% per step until
    // the bitmap accepts the size.
    while (!Bitmap::acceptsSize(std::llround(size.width * fitting), std::llround(size.height * fitting))) {
        fitting *= 0.999;
    }
    return fitting;
}

// Black under everything, so that the picture comes out opaque: premultiplied colours drawn over
// black are the colours drawn over nothing. It reaches a pixel past the size, which the picture's
// pixels may round up to.
void paintBlackGround(Canvas& canvas, Size size, double scale) {
    const double pixel = 1 / scale;
    canvas.setFillColor(Color::rgb(0, 0, 0));
    canvas.fillRect(Rect::make(-pixel, -pixel, size.width + 2 * pixel, size.height + 2 * pixel));
}

}  // namespace

void ViewRenderer::render(View& view, Canvas& canvas) {
    view.layoutIfNeeded();
    renderTree(view, canvas, 1);
}

Image ViewRenderer::image(View& view, double scale) {
    Canvas canvas;
    render(view, canvas);
    Size size = view.bounds().size;
    // A view of zero width or height still gets an image at least one point on each side.
    return Rasterizer::render(canvas, Size{std::max(size.width, 1.0), std::max(size.height, 1.0)}, scale);
}

Image ViewRenderer::image(View& view, Size contextSize, double scale, bool opaque) {
    const Size size{std::max(contextSize.width, 1.0), std::max(contextSize.height, 1.0)};
    const double fitting = fittingScale(size, scale);
    Canvas canvas;
    if (opaque) {
        // The black ground is painted first, at the fitted scale's pixel size, so the view draws
        // over it.
        paintBlackGround(canvas, size, fitting);
    }
    render(view, canvas);
    return Rasterizer::render(canvas, size, fitting);
}

Image ViewRenderer::contentImage(ScrollView& view, double scale, bool opaque) {
    const Point offset = view.contentOffset();
    const Rect frame = view.frame();
    // A table's content is as wide as the table.
    const Size content{std::max(view.contentSize().width, frame.width()), view.contentSize().height};
    // With offset zero and a frame of the content size, every row is inside the bounds while the
    // image is taken; frame and offset are restored in reverse order afterwards.
    view.setContentOffset(Point{0, 0});
    view.setFrame(Rect{frame.origin, content});
    const Image picture = image(view, content, scale, opaque);
    view.setFrame(frame);
    view.setContentOffset(offset);
    return picture;
}

}  // namespace platform
