/*
 * The dimmed full-window cover under a styled alert, which swallows every tap on it and adds the
 * alert's colour to its snapshot node.
 */
#include "platform/components/StyledAlertView.h"

#include <nlohmann/json.hpp>

#include "platform/components/StyledAlert.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

StyledAlertView::StyledAlertView(Rect frame, std::weak_ptr<StyledAlert> alert)
    : View(frame), alert_(std::move(alert)) {
    setBackgroundColor(Color::white(0, 0.4));
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

// Returning true for every location stops taps here.
bool StyledAlertView::handleTap(Point) {
    return true;
}

void StyledAlertView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    // The alert is held weakly; once it is gone, the colour is left out.
    if (auto alert = alert_.lock()) {
        node["color"] = SnapshotFormat::color(alert->color());
    }
}

}  // namespace platform
