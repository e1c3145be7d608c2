/*
 * A page control keeps its page count non-negative and its current page in range, moves one page
 * per tap, and writes its count, page and any set tints into the snapshot.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ui/SnapshotFormat.h"

namespace platform {

PageControl::PageControl(Rect frame) : Control(frame) {}

std::shared_ptr<PageControl> PageControl::create(Rect frame) {
    return std::make_shared<PageControl>(frame);
}

void PageControl::setNumberOfPages(long pages) {
    pages_ = std::max(0L, pages);
    // Re-clamps the current page: on page 4, shrinking to 2 pages moves it to page 1.
    setCurrentPage(current_);
}

void PageControl::setCurrentPage(long page) {
    current_ = std::clamp(page, 0L, std::max(0L, pages_ - 1));
}

bool PageControl::handleTap(Point location) {
    if (!isEnabled() || pages_ == 0) {
        return false;
    }
    long before = current_;
    // Left half steps back, right half forward; at either end the clamp holds the page, so no
    // ValueChanged is sent, yet the tap still counts as handled.
    setCurrentPage(location.x < bounds().width() / 2 ? current_ - 1 : current_ + 1);
    if (current_ != before) {
        sendActions(ControlEvent::ValueChanged);
    }
    return true;
}

void PageControl::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    node["numberOfPages"] = pages_;
    node["currentPage"] = current_;
    if (indicatorTint_) {
        node["pageIndicatorTintColor"] = SnapshotFormat::color(*indicatorTint_);
    }
    if (currentIndicatorTint_) {
        node["currentPageIndicatorTintColor"] = SnapshotFormat::color(*currentIndicatorTint_);
    }
}

}  // namespace platform
