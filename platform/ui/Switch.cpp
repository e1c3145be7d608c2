/*
 * An on/off control: a tap flips it and sends ValueChanged, setOn changes it silently, and a
 * snapshot records the state and any on tint.
 */
#include "platform/ui/Switch.h"

#include <nlohmann/json.hpp>

#include "platform/ui/SnapshotFormat.h"

namespace platform {

// Only the origin is kept; the size is always 51 by 31.
Switch::Switch(Rect frame) : Control(Rect{frame.origin, Size{51, 31}}) {}

std::shared_ptr<Switch> Switch::create(Rect frame) {
    return std::make_shared<Switch>(frame);
}

void Switch::setOn(bool on, bool) {
    on_ = on;
}

void Switch::userSetOn(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    sendActions(ControlEvent::ValueChanged);
}

bool Switch::handleTap(Point) {
    // A disabled switch does not take the tap and returns false.
    if (!isEnabled()) {
        return false;
    }
    userSetOn(!on_);
    return true;
}

void Switch::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    node["on"] = on_;
    if (onTintColor_) {
        node["onTintColor"] = SnapshotFormat::color(*onTintColor_);
    }
}

}  // namespace platform
