/*
 * Declares a page control's state: a page count and current page kept in range by their setters,
 * and optional dot tints that the snapshot reports only when set.
 */
#pragma once

#include <optional>

#include "platform/ui/Control.h"

namespace platform {

// A row of dots, one per page; a tap moves one page towards the tapped side.
class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {});
    static std::shared_ptr<PageControl> create(Rect frame = {});
    std::string typeName() const override { return "PageControl"; }

    long numberOfPages() const { return pages_; }
    void setNumberOfPages(long pages);
    long currentPage() const { return current_; }
    void setCurrentPage(long page);
    void setPageIndicatorTintColor(std::optional<Color> color) { indicatorTint_ = color; }
    void setCurrentPageIndicatorTintColor(std::optional<Color> color) { currentIndicatorTint_ = color; }

    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    long pages_ = 0;
    // Stays 0 when there are no pages, since the clamp's upper bound never goes below 0.
    long current_ = 0;
    std::optional<Color> indicatorTint_;
    std::optional<Color> currentIndicatorTint_;
};

}  // namespace platform
