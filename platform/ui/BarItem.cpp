/*
 * Each setter stores its value and then asks the bar showing the item, if that bar still exists,
 * to lay out again.
 */
#include "platform/ui/BarItem.h"

#include "platform/ui/View.h"

namespace platform {

void BarItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    itemDidChange();
}

void BarItem::setImage(std::optional<Image> image) {
    image_ = std::move(image);
    itemDidChange();
}

void BarItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    itemDidChange();
}

void BarItem::itemDidChange() {
    if (auto owner = owner_.lock()) {
        owner->setNeedsLayout();
    }
}

}  // namespace platform
