#pragma once

#include "platform/ui/Control.h"

namespace platform {

// A value between a minimum and a maximum, chosen by dragging the thumb.
class Slider : public Control {
public:
    explicit Slider(Rect frame = {});
    static std::shared_ptr<Slider> create(Rect frame = {});
    std::string typeName() const override { return "Slider"; }

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    void setMinimumValue(double value);
    void setMaximumValue(double value);

    // The user drags to the value (clamped); ValueChanged follows when it changed.
    bool userSetValue(double value);
    void snapshot(nlohmann::json& node) override;

private:
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
};

}  // namespace platform
