/*
 * A text field with a 5-point inset on each side for both text and editing areas. A caret that
 * showShowCaret can hide, and a border, corner radius and KVStyle background set on each draw.
 */
#include "core/CustomTextField.h"

#include "core/KVStyle.h"

namespace {

// Bounds at x 0 with width 200 give a text area at x 5 with width 190.
constexpr double kHorizontalInset = 5;

platform::Rect insetHorizontally(platform::Rect bounds) {
    return platform::Rect::make(bounds.minX() + kHorizontalInset, bounds.minY(),
                                bounds.width() - 2 * kHorizontalInset, bounds.height());
}

}  // namespace

CustomTextField::CustomTextField(platform::Rect frame) : platform::TextField(frame) {
    configure();
}

std::shared_ptr<CustomTextField> CustomTextField::create(platform::Rect frame) {
    return std::make_shared<CustomTextField>(frame);
}

void CustomTextField::configure() {
    showCaret = true;
}

platform::Rect CustomTextField::textRectForBounds(platform::Rect bounds) const {
    return insetHorizontally(bounds);
}

platform::Rect CustomTextField::editingRectForBounds(platform::Rect bounds) const {
    return insetHorizontally(bounds);
}

platform::Rect CustomTextField::caretRect() const {
    // An empty rectangle stands in for the caret when showCaret is false, so none is drawn.
    return showCaret ? platform::TextField::caretRect() : platform::Rect{};
}

void CustomTextField::draw(platform::Canvas& canvas, platform::Rect rect) {
    // Set on every draw rather than once, so the background follows KVStyle's current colour.
    setBorderColor(platform::Color::white(2.0 / 3.0));
    setBorderWidth(1);
    setCornerRadius(4);
    setBackgroundColor(KVStyle::backgroundColor());
    platform::TextField::draw(canvas, rect);
}
