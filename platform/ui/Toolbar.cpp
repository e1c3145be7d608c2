/*
 * Lays toolbar items out left to right with an 8-point margin at each end. Flexible spaces get
 * equal shares of whatever width the fixed items and spaces leave. Each layout pass rebuilds the
 * subviews from the items' views. Colours fall back to a process-wide appearance when the toolbar
 * sets none.
 */
#include "platform/ui/Toolbar.h"

#include <nlohmann/json.hpp>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

constexpr double margin = 8;

}  // namespace

Toolbar::Appearance& Toolbar::appearance() {
    static Appearance shared;
    return shared;
}

Toolbar::Toolbar(Rect frame) : View(frame) {}

std::shared_ptr<Toolbar> Toolbar::create(Rect frame) {
    return std::make_shared<Toolbar>(frame);
}

// Items get this toolbar as a weak owner, and layout waits for the next pass.
void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    items_ = std::move(items);
    for (auto& item : items_) {
        item->setOwner(weak_from_this());
    }
    setNeedsLayout();
}

std::optional<Color> Toolbar::barTintColor() const {
    return barTintColor_ ? barTintColor_ : appearance().barTintColor;
}

void Toolbar::layoutSubviews() {
    auto children = subviews();
    for (auto& child : children) {
        child->removeFromSuperview();
    }
    // The appearance tint is applied only while the toolbar has no tint of its own.
    if (!ownTintColor() && appearance().tintColor) {
        setTintColor(appearance().tintColor);
    }
    double fixed = 0;
    int flexible = 0;
    for (auto& item : items_) {
        if (item->isFlexibleSpace()) {
            ++flexible;
        } else if (item->isSpace()) {
            fixed += item->width();
        } else {
            fixed += item->view()->frame().width();
        }
    }
    // For a 320-point bar with 100 points of fixed items and two flexible spaces, spare is 320 -
    // 16 - 100 = 204, so each space gets 102. When items overflow, spare stays 0 and they run past
    // the right edge.
    double spare = std::max(0.0, bounds().width() - 2 * margin - fixed);
    double flexibleWidth = flexible > 0 ? spare / flexible : 0;
    double x = margin;
    for (auto& item : items_) {
        if (item->isFlexibleSpace()) {
            x += flexibleWidth;
            continue;
        }
        if (item->isSpace()) {
            x += item->width();
            continue;
        }
        auto view = item->view();
        Rect frame = view->frame();
        // Centred vertically; each item view keeps its own size.
        view->setFrame(
            Rect::make(x, (bounds().height() - frame.height()) / 2, frame.width(), frame.height()));
        addSubview(view);
        x += frame.width();
    }
}

void Toolbar::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    if (auto color = barTintColor()) {
        node["barTintColor"] = SnapshotFormat::color(*color);
    }
    node["translucent"] = translucent_;
    node["tintColor"] = SnapshotFormat::color(tintColor());
}

}  // namespace platform
