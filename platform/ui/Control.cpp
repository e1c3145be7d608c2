/*
 * Keeps callbacks in the order added and runs those of one event, tracks the three state flags and
 * reports each change through stateDidChange, and plays a tap as down then up inside.
 */
#include "platform/ui/Control.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform {

Control::ActionId Control::addAction(ControlEvent event, Action action) {
    ActionId id = nextActionId_++;
    actions_.push_back(Entry{id, event, std::move(action)});
    return id;
}

void Control::removeAllActions() {
    actions_.clear();
}

bool Control::hasActions(ControlEvent event) const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [event](const Entry& entry) { return entry.event == event; });
}

void Control::sendActions(ControlEvent event) {
    // Holds the control alive and copies the due callbacks first, so a callback may drop the last
    // reference or change the action list without breaking the loop.
    auto keepAlive = shared_from_this();
    std::vector<Action> due;
    for (auto& entry : actions_) {
        if (entry.event == event && entry.action) {
            due.push_back(entry.action);
        }
    }
    for (auto& action : due) {
        action();
    }
}

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    stateDidChange();
}

// Flags OR together; disabled and selected gives 6.
unsigned Control::state() const {
    unsigned state = ControlStateNormal;
    if (highlighted_) {
        state |= ControlStateHighlighted;
    }
    if (!enabled_) {
        state |= ControlStateDisabled;
    }
    if (selected_) {
        state |= ControlStateSelected;
    }
    return state;
}

// A disabled control takes no tap and sends nothing; otherwise it is highlighted only while
// TouchDown callbacks run, and primary action follows up inside.
bool Control::handleTap(Point) {
    if (!enabled_) {
        return false;
    }
    auto keepAlive = shared_from_this();
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
    setHighlighted(false);
    sendActions(ControlEvent::TouchUpInside);
    sendActions(ControlEvent::PrimaryActionTriggered);
    return true;
}

void Control::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["enabled"] = enabled_;
    node["selected"] = selected_;
    if (highlighted_) {
        node["highlighted"] = true;
    }
}

}  // namespace platform
