/*
 * Builds a scale-to-fit image view whose drawing fills its whole bounds with a gradient from
 * translucent white to light gray, ignoring the rectangle it is asked to redraw.
 */
#include "exercises/MuscleCoverView.h"

#include "platform/graphics/Canvas.h"

std::shared_ptr<MuscleCoverView> MuscleCoverView::create(platform::Rect frame) {
    auto cover = std::make_shared<MuscleCoverView>();
    cover->setFrame(frame);
    cover->setContentMode(platform::ContentMode::ScaleAspectFit);
    return cover;
}

void MuscleCoverView::draw(platform::Canvas& canvas, platform::Rect) {
    canvas.fillLinearGradient(bounds(), {platform::Color::white(0.8, 0.6), platform::Color::lightGray()});
}
