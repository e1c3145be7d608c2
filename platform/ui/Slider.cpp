/*
 * Holds a value kept inside [minimum, maximum]. Changing either bound re-clamps the value, and
 * only userSetValue reports changes with ValueChanged.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ui/SnapshotFormat.h"

namespace platform {

Slider::Slider(Rect frame) : Control(frame) {}

std::shared_ptr<Slider> Slider::create(Rect frame) {
    return std::make_shared<Slider>(frame);
}

void Slider::setValue(double value, bool) {
    // Using max(minimum, maximum) as the upper limit keeps std::clamp's low-not-above-high rule.
    // For example, 1.7 in 0..1 gives 1.
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void Slider::setMinimumValue(double value) {
    minimum_ = value;
    // A minimum above the maximum drags the maximum along. For example, minimum 5 with maximum 1
    // gives range 5..5 and value 5.
    maximum_ = std::max(maximum_, value);
    setValue(value_);
}

void Slider::setMaximumValue(double value) {
    maximum_ = value;
    minimum_ = std::min(minimum_, value);
    setValue(value_);
}

bool Slider::userSetValue(double value) {
    if (!isEnabled()) {
        return false;
    }
    double before = value_;
    setValue(value);
    // Actions are sent only when clamping leaves a different value.
    if (value_ != before) {
        sendActions(ControlEvent::ValueChanged);
    }
    return true;
}

void Slider::snapshot(nlohmann::json& node) {
    Control::snapshot(node);
    node["value"] = value_;
    node["minimumValue"] = minimum_;
    node["maximumValue"] = maximum_;
    node["tintColor"] = SnapshotFormat::color(tintColor());
}

}  // namespace platform
