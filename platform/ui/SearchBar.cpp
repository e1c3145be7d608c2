/*
 * Runs the search bar's editing state, text edits and cancel button. Focus changes and edits ask
 * the delegate first, then send the event through notify to the display controller and the
 * delegate. typeText turns a whole new text into one range replacement, so typing and direct
 * replacement share the veto and notification path. layoutSubviews adds or removes the cancel
 * button according to showsCancelButton_ and places it at the right edge.
 */
#include "platform/ui/SearchBar.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

constexpr double minimumCancelWidth = 70;
constexpr double cancelPadding = 8;

}  // namespace

// One Appearance per program, read when a bar has no bar tint of its own.
SearchBar::Appearance& SearchBar::appearance() {
    static Appearance shared;
    return shared;
}

SearchBar::SearchBar(Rect frame) : View(frame) {
    // Bars start with the keyboard's return key set to Search.
    traits_.returnKeyType = ReturnKeyType::Search;
    cancelButton_ = Button::create(ButtonType::System);
    cancelButton_->setTitle(LocalizedSystem("Cancel"), ControlStateNormal);
    cancelButton_->setAccessibilityIdentifier("cancel");
}

std::shared_ptr<SearchBar> SearchBar::create(Rect frame) {
    return std::make_shared<SearchBar>(frame);
}

// The animated flag is ignored; the button only appears or goes on the next layout.
void SearchBar::setShowsCancelButton(bool shows, bool) {
    showsCancelButton_ = shows;
    setNeedsLayout();
}

std::optional<Color> SearchBar::barTintColor() const {
    // The bar's own color wins, then the shared appearance; both may be empty.
    return barTintColor_ ? barTintColor_ : appearance().barTintColor;
}

bool SearchBar::becomeFirstResponder() {
    // A bar already editing reports success without asking the delegate or announcing the start
    // again.
    if (editing_) {
        return true;
    }
    // Listeners may drop the last reference to the bar while they run.
    auto keepAlive = shared_from_this();
    auto observer = delegate();
    if (observer && !observer->shouldBeginEditing(*this)) {
        return false;
    }
    // The delegate is asked before the responder chain; if the chain refuses, editing_ stays false
    // and nothing is announced.
    if (!View::becomeFirstResponder()) {
        return false;
    }
    editing_ = true;
    notify([this](SearchBarDelegate& listener) { listener.textDidBeginEditing(*this); });
    return true;
}

bool SearchBar::resignFirstResponder() {
    if (!editing_) {
        // A bar not editing just forwards to View; the delegate is not asked.
        return View::resignFirstResponder();
    }
    auto keepAlive = shared_from_this();
    auto observer = delegate();
    if (observer && !observer->shouldEndEditing(*this)) {
        return false;
    }
    // View's result is not checked: once the delegate agrees, editing ends and is announced.
    View::resignFirstResponder();
    editing_ = false;
    notify([this](SearchBarDelegate& listener) { listener.textDidEndEditing(*this); });
    return true;
}

bool SearchBar::replaceText(TextRange range, const std::string& replacement) {
    auto keepAlive = shared_from_this();
    auto observer = delegate();
    // A vetoed change leaves text_ as it was and announces nothing.
    if (observer && !observer->shouldChangeText(*this, range, replacement)) {
        return false;
    }
    text_ = TextRange::replacing(text_, range, replacement);
    notify([this](SearchBarDelegate& listener) { listener.textDidChange(*this, text_); });
    return true;
}

bool SearchBar::typeText(const std::string& newText) {
    std::string replacement;
    TextRange range = TextRange::changeBetween(text_, newText, replacement);
    // Identical text succeeds without asking the delegate or announcing a change.
    if (range.length == 0 && replacement.empty()) {
        return true;
    }
    return replaceText(range, replacement);
}

void SearchBar::pressReturn() {
    auto keepAlive = shared_from_this();
    notify([this](SearchBarDelegate& listener) { listener.searchButtonClicked(*this); });
}

void SearchBar::cancelButtonPressed() {
    auto keepAlive = shared_from_this();
    notify([this](SearchBarDelegate& listener) { listener.cancelButtonClicked(*this); });
}

Size SearchBar::sizeThatFits(Size size) const {
    // A width of zero or less gives 320 points; the height is always 44.
    return Size{size.width > 0 ? size.width : 320, height};
}

bool SearchBar::handleTap(Point) {
    // The tap is consumed even when editing is refused.
    becomeFirstResponder();
    return true;
}

void SearchBar::layoutSubviews() {
    if (!showsCancelButton_) {
        cancelButton_->removeFromSuperview();
        return;
    }
    // The action is rebound only when the button is attached again; removing the old actions first
    // keeps handlers from piling up, and the weak capture keeps the button from holding its bar
    // alive.
    if (cancelButton_->superview().get() != this) {
        cancelButton_->removeAllActions();
        cancelButton_->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<SearchBar>(weak.lock())) {
                self->cancelButtonPressed();
            }
        });
        addSubview(cancelButton_);
    }
    // As wide as its title needs in the interface language, "Cancel"'s 70 points at least.
    const double width =
        std::max(minimumCancelWidth, std::ceil(cancelButton_->sizeThatFits({}).width) + 2 * cancelPadding);
    // Full bar height, flush with the right edge.
    cancelButton_->setFrame(Rect::make(bounds().width() - width, 0, width, height));
}

void SearchBar::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["text"] = text_;
    // Without a placeholder of its own the bar shows the platform's "Search".
    node["placeholder"] = placeholder_.empty() ? LocalizedUI("Search", "Search") : placeholder_;
    node["editing"] = editing_;
    node["keyboard"] = traits_.snapshot();
    node["tintColor"] = SnapshotFormat::color(tintColor());
    // Written only when the bar or the shared appearance has a bar tint.
    if (auto color = barTintColor()) {
        node["barTintColor"] = SnapshotFormat::color(*color);
    }
    if (backgroundImage_) {
        node["backgroundImage"] = SnapshotFormat::image(*backgroundImage_);
    }
}

}  // namespace platform
