/*
 * Fills the whole bounds with a gradient from white(1) to white(0.85) over a clear background; the
 * constructor sets the colours up.
 */
#include "core/GradientView.h"

#include "platform/graphics/Canvas.h"

GradientView::GradientView(platform::Rect frame) : platform::View(frame) {
    setupGradientLayer();
}

std::shared_ptr<GradientView> GradientView::create(platform::Rect frame) {
    return std::make_shared<GradientView>(frame);
}

void GradientView::setupGradientLayer() {
    colors_ = {platform::Color::white(1), platform::Color::white(0.85)};
    setBackgroundColor(platform::Color::clear());
}

// The rect passed in is ignored, so every draw refills all of bounds.
void GradientView::draw(platform::Canvas& canvas, platform::Rect) {
    canvas.fillLinearGradient(bounds(), colors_);
}
