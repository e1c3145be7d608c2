/*
 * Makes bar items and the button each one is shown as. The factories set the title, picture, style
 * and action. view() builds the button once, and each later change to the item goes through
 * itemDidChange(). That copies the item's state onto the button with refreshButton() before the
 * base class is told. A custom view, when set, is returned instead of any button.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

namespace {

// Only these system items get a title. Every other one gets nullopt and is shown with a picture
// instead.
std::optional<std::string> systemTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
            return LocalizedSystem("Done");
        case BarButtonSystemItem::Cancel:
            return LocalizedSystem("Cancel");
        case BarButtonSystemItem::Edit:
            return LocalizedSystem("Edit");
        case BarButtonSystemItem::Save:
            return LocalizedSystem("Save");
        case BarButtonSystemItem::Add:
            return "+";
        case BarButtonSystemItem::Undo:
            return LocalizedSystem("Undo");
        case BarButtonSystemItem::Redo:
            return LocalizedSystem("Redo");
        default:
            return std::nullopt;
    }
}

// Indexed by the enum's value, so the names must stay in the enum's order: 23 names for its 23
// items.
const char* systemName(BarButtonSystemItem item) {
    static const char* const names[] = {
        "done",  "cancel", "edit",     "save",      "add",         "flexibleSpace", "fixedSpace", "compose",
        "reply", "action", "organize", "bookmarks", "search",      "refresh",       "stop",       "camera",
        "trash", "play",   "pause",    "rewind",    "fastForward", "undo",          "redo"};
    return names[static_cast<int>(item)];
}

}  // namespace

BarButtonItem::Appearance& BarButtonItem::appearance() {
    static Appearance shared;
    return shared;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setTitle(std::move(title));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(Image image, BarButtonItemStyle style,
                                                        Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->setImage(std::move(image));
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->systemItem_ = systemItem;
    item->setTitle(systemTitle(systemItem));
    if (!item->title()) {
        // The platform's glyph of an item shown without a title, e.g. "BarButtonSystem-action".
        item->setImage(Image::named(std::string("BarButtonSystem-") + systemName(systemItem)));
    }
    // Done and Save take the Done style, which refreshButton turns into the bold font.
    if (systemItem == BarButtonSystemItem::Done || systemItem == BarButtonSystemItem::Save) {
        item->style_ = BarButtonItemStyle::Done;
    }
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    // No action is given, so perform() does nothing for it.
    return withSystemItem(BarButtonSystemItem::FlexibleSpace);
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    itemDidChange();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    itemDidChange();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    itemDidChange();
}

bool BarButtonItem::isSpace() const {
    return systemItem_ == BarButtonSystemItem::FlexibleSpace ||
           systemItem_ == BarButtonSystemItem::FixedSpace;
}

std::shared_ptr<View> BarButtonItem::view() {
    if (customView_) {
        return customView_;
    }
    // The button is made on first request and kept, so bars always get the same button.
    if (!button_) {
        button_ = Button::create(ButtonType::System);
        // The handler holds the item only weakly. The item owns the button, so a strong capture
        // would keep both alive.
        button_->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
            if (auto self = weak.lock()) {
                self->perform();
            }
        });
        refreshButton();
    }
    return button_;
}

void BarButtonItem::perform() {
    if (isEnabled() && action_) {
        // The item and a copy of the action are kept for the call. The action may then replace
        // action_ or drop the item's last owner while it runs.
        auto keepAlive = shared_from_this();
        auto action = action_;
        action();
    }
}

void BarButtonItem::itemDidChange() {
    refreshButton();
    BarItem::itemDidChange();
}

void BarButtonItem::refreshButton() {
    // Before view() makes the button there is nothing to update; view() calls this once the button
    // exists.
    if (!button_) {
        return;
    }
    button_->setTitle(title(), ControlStateNormal);
    button_->setImage(image(), ControlStateNormal);
    button_->setEnabled(isEnabled());
    // The item's own tint wins. Otherwise the shared appearance tint is used, which may be empty
    // too.
    std::optional<Color> tint = tintColor_ ? tintColor_ : appearance().tintColor;
    button_->setTintColor(tint);
    button_->titleLabel()->setFont(
        Font{style_ == BarButtonItemStyle::Done ? "HelveticaNeue-Bold" : "HelveticaNeue", 17});
    // A bar draws its items' pictures in their tint, as their titles.
    if (image()) {
        button_->imageView()->setRenderingMode(ImageRenderingMode::AlwaysTemplate);
    }
    if (systemItem_) {
        button_->setAccessibilityIdentifier(systemName(*systemItem_));
    }
    Size fitting = button_->sizeThatFits(Size{200, 44});
    // A set width wins. Otherwise the width is the fitted width plus 16, at least 44: a fitted 40
    // gives 56, a fitted 20 gives 44. The height is always 44 and the origin is kept.
    double width = width_ > 0 ? width_ : std::max(fitting.width + 16, 44.0);
    button_->setFrame(Rect{button_->frame().origin, Size{width, 44}});
}

}  // namespace platform
