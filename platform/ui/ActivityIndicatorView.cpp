/*
 * Implements the spinner view. Its size follows the style, and its visibility follows whether it
 * animates and whether it hides when stopped. Snapshots record the animation flag, the style name
 * and the color shown.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <nlohmann/json.hpp>

#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

double sideOf(ActivityIndicatorViewStyle style) {
    // WhiteLarge is 37 points square; White and Gray are 20.
    return style == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
}

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect::make(0, 0, sideOf(style), sideOf(style))), style_(style) {
    // A new indicator is stopped and hidesWhenStopped starts true, so it begins hidden. It takes
    // no touches.
    setHidden(true);
    setUserInteractionEnabled(false);
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style) {
    return std::make_shared<ActivityIndicatorView>(style);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    // Keeps the origin and resizes to the new style's square.
    setFrame(Rect{frame().origin, Size{sideOf(style), sideOf(style)}});
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While it animates, the view stays visible; the new setting takes effect at the next stop.
    if (!animating_) {
        setHidden(hides);
    }
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) {
        setHidden(true);
    }
}

void ActivityIndicatorView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["animating"] = animating_;
    node["style"] = style_ == ActivityIndicatorViewStyle::WhiteLarge ? "whiteLarge"
                    : style_ == ActivityIndicatorViewStyle::White    ? "white"
                                                                     : "gray";
    // An explicit color wins; otherwise Gray shows gray and both white styles show white.
    Color shown = color_                                       ? *color_
                  : style_ == ActivityIndicatorViewStyle::Gray ? Color::gray()
                                                               : Color::white(1);
    node["color"] = SnapshotFormat::color(shown);
}

}  // namespace platform
