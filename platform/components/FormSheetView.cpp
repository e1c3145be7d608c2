/*
 * Dimmed background of a form sheet that passes taps and placement to its presenter through a weak
 * pointer. It re-places the sheet before each hit test and snapshot and adds the presenter's
 * settings to the snapshot node.
 */
#include "platform/components/FormSheetView.h"

#include <nlohmann/json.hpp>

#include "platform/components/FormSheetPresenter.h"

namespace platform {

namespace {

const char* transitionName(FormSheetTransitionStyle style) {
    switch (style) {
        case FormSheetTransitionStyle::SlideFromTop:
            return "slideFromTop";
        case FormSheetTransitionStyle::SlideFromBottom:
            return "slideFromBottom";
        case FormSheetTransitionStyle::SlideFromLeft:
            return "slideFromLeft";
        case FormSheetTransitionStyle::SlideFromRight:
            return "slideFromRight";
        case FormSheetTransitionStyle::Fade:
            return "fade";
        case FormSheetTransitionStyle::Bounce:
            return "bounce";
        case FormSheetTransitionStyle::None:
            break;
    }
    // None, and any value outside the enumerators, reads as none.
    return "none";
}

}  // namespace

FormSheetView::FormSheetView(Rect frame, std::weak_ptr<FormSheetPresenter> presenter)
    : View(frame), presenter_(std::move(presenter)) {
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

std::shared_ptr<View> FormSheetView::hitTest(Point point) {
    if (auto presenter = presenter_.lock()) {
        // Placing the sheet first lets the touch meet it where it stands above the current
        // keyboard.
        presenter->placeFormSheet();
    }
    return View::hitTest(point);
}

bool FormSheetView::handleTap(Point location) {
    if (auto presenter = presenter_.lock()) {
        presenter->backgroundTapped(location);
    }
    // Every tap that reaches the background is reported as handled, whether or not it closes the
    // sheet.
    return true;
}

void FormSheetView::snapshot(nlohmann::json& node) {
    auto presenter = presenter_.lock();
    if (presenter) {
        // Placing the sheet before the base snapshot records its current frame. Without a
        // presenter, only the plain node is written.
        presenter->placeFormSheet();
    }
    View::snapshot(node);
    if (!presenter) {
        return;
    }
    node["transition"] = transitionName(presenter->transitionStyle());
    node["animated"] = presenter->isAnimated();
    node["dismissOnBackgroundTap"] = presenter->shouldDismissOnBackgroundViewTap();
    if (presenter->background().blurEffect) {
        node["blurRadius"] = presenter->background().blurRadius;
    }
}

}  // namespace platform
