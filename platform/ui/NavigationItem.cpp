/*
 * Every setter of a navigation item stores its value and then asks the owning view to lay out
 * again, so the bar picks up the change on its next layout. The single-item setters wrap their
 * item in a one-element list and go through the list setters, and the single-item getters read
 * that list's first element.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// A null item gives an empty list, so setting a null left or right item clears that side instead
// of storing a null entry.
std::vector<std::shared_ptr<BarButtonItem>> single(std::shared_ptr<BarButtonItem> item) {
    std::vector<std::shared_ptr<BarButtonItem>> items;
    if (item) {
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

void NavigationItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
    return leftItems_.empty() ? nullptr : leftItems_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setLeftBarButtonItems(single(std::move(item)), animated);
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    leftItems_ = std::move(items);
    changed();
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return rightItems_.empty() ? nullptr : rightItems_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setRightBarButtonItems(single(std::move(item)), animated);
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    rightItems_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    backItem_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    hidesBackButton_ = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement) {
    leftItemsSupplementBackButton_ = supplement;
    changed();
}

// The owner is held weakly; once it is gone, changes are only stored and nothing is asked to lay
// out.
void NavigationItem::changed() {
    if (auto owner = owner_.lock()) {
        owner->setNeedsLayout();
    }
}

}  // namespace platform
