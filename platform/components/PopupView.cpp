/*
 * The dimmed background view of a pop-up: it passes every tap to its presenter and adds the
 * presenter's animation settings to its snapshot.
 */
#include "platform/components/PopupView.h"

#include <nlohmann/json.hpp>

#include "platform/components/PopupPresenter.h"

namespace platform {

namespace {

// Snapshot names for each animation; SlideRight breaks out of the switch to the final return.
const char* animationName(PopupAnimation animation) {
    switch (animation) {
        case PopupAnimation::Fade:
            return "fade";
        case PopupAnimation::SlideBottom:
            return "slideBottom";
        case PopupAnimation::SlideTop:
            return "slideTop";
        case PopupAnimation::SlideLeft:
            return "slideLeft";
        case PopupAnimation::SlideRight:
            break;
    }
    return "slideRight";
}

}  // namespace

PopupView::PopupView(Rect frame, std::weak_ptr<PopupPresenter> presenter)
    : View(frame), presenter_(std::move(presenter)) {
    // The background follows its superview's size, and so does the centring the presenter computes
    // from it.
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

bool PopupView::handleTap(Point location) {
    if (auto presenter = presenter_.lock()) {
        presenter->backgroundTapped(location);
    }
    // Returns true whether or not the presenter still exists, so the tap ends here.
    return true;
}

void PopupView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    // The presenter is held weakly; once it is gone, only the base view's fields are written.
    if (auto presenter = presenter_.lock()) {
        node["animation"] = animationName(presenter->animation());
        node["animationDuration"] = PopupPresenter::animationDuration;
        node["dismissOnBackgroundTap"] = presenter->dismissesOnBackgroundTap();
    }
}

}  // namespace platform
