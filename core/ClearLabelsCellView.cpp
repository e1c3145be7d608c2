/*
 * Adjusts a table cell after the base class does its work. Selection leaves both labels
 * transparent, and layout moves the accessory 15 points right while widening the text label by the
 * same amount.
 */
#include "core/ClearLabelsCellView.h"

#include "platform/ui/Label.h"

namespace {

constexpr double kAccessoryShift = 15;

}  // namespace

std::shared_ptr<ClearLabelsCellView> ClearLabelsCellView::create(platform::TableViewCellStyle style,
                                                                 std::string reuseIdentifier) {
    return std::make_shared<ClearLabelsCellView>(style, std::move(reuseIdentifier));
}

void ClearLabelsCellView::setSelected(bool selected, bool animated) {
    // The base call runs first, so the clear colour is applied after whatever selection colour it
    // set.
    platform::TableViewCell::setSelected(selected, animated);
    textLabel()->setBackgroundColor(platform::Color::clear());
    // Cell styles without a detail label return none, so it is checked first.
    if (detailTextLabel()) {
        detailTextLabel()->setBackgroundColor(platform::Color::clear());
    }
}

void ClearLabelsCellView::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    if (const auto& accessory = accessoryView()) {
        auto frame = accessory->frame();
        // An accessory at x 280 moves to x 295.
        frame.origin.x += kAccessoryShift;
        accessory->setFrame(frame);
    }
    auto textFrame = textLabel()->frame();
    // The text label grows by the same 15 points, so it reaches into the space the accessory left.
    textFrame.size.width += kAccessoryShift;
    textLabel()->setFrame(textFrame);
}
