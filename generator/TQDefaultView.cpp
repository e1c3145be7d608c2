/*
 * Builds a fitness-test page whose picture is a square centred at the top of the page's content
 * area, and passes its continue button on to the delegate.
 */
#include "generator/TQDefaultView.h"

#include "platform/ui/ImageView.h"

std::shared_ptr<TQDefaultView> TQDefaultView::create(platform::Rect frame) {
    auto view = std::make_shared<TQDefaultView>(frame);
    view->buildPage();
    view->imageView = platform::ImageView::create();
    view->addSubview(view->imageView);
    return view;
}

void TQDefaultView::continuePressed() {
    if (auto listener = delegate.lock()) {
        listener->defaultViewDidSelectNext(*this);
    }
}

void TQDefaultView::layoutContent() {
    // buildPage requests a layout before the image view exists, so a layout pass in that window
    // has nothing to place.
    if (!imageView) {
        return;
    }
    const auto content = contentFrame();
    // The side is the shorter edge of the content area. For example, 280×200 content gives a 200
    // square placed 40 in from the left edge.
    const double side = std::min(content.width(), content.height());
    imageView->setFrame(platform::Rect::make(content.origin.x + (content.width() - side) / 2, content.origin.y,
                                             side, side));
}
