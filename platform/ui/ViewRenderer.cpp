#include "platform/ui/ViewRenderer.h"

#include "platform/graphics/Rasterizer.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

Color faded(Color color, double alpha) {
    color.alpha *= alpha;
    return color;
}

void renderTree(View& view, Canvas& canvas, double alpha) {
    alpha *= view.alpha();
    if (view.isHidden() || alpha < 0.01) {
        return;
    }
    Rect bounds = view.bounds();
    canvas.save();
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
        canvas.translate(child->frame().minX(), child->frame().minY());
        renderTree(*child, canvas, alpha);
        canvas.restore();
    }
    if (view.borderWidth() > 0) {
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

}  // namespace

void ViewRenderer::render(View& view, Canvas& canvas) {
    view.layoutIfNeeded();
    renderTree(view, canvas, 1);
}

Image ViewRenderer::image(View& view, double scale) {
    Canvas canvas;
    render(view, canvas);
    Size size = view.bounds().size;
    return Rasterizer::render(canvas, Size{std::max(size.width, 1.0), std::max(size.height, 1.0)}, scale);
}

}  // namespace platform
