#pragma once

#include <optional>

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
    double minimumValue() const { return minimum_; }
    void setMinimumValue(double value);
    double maximumValue() const { return maximum_; }
    void setMaximumValue(double value);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }
    const std::optional<Color>& minimumTrackTintColor() const { return minimumTrackTint_; }
    void setMinimumTrackTintColor(std::optional<Color> color) { minimumTrackTint_ = color; }
    const std::optional<Color>& maximumTrackTintColor() const { return maximumTrackTint_; }
    void setMaximumTrackTintColor(std::optional<Color> color) { maximumTrackTint_ = color; }

    // The user drags to the value (clamped); ValueChanged follows when it changed.
    bool userSetValue(double value);
    void snapshot(nlohmann::json& node) override;

private:
    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    std::optional<Color> minimumTrackTint_;
    std::optional<Color> maximumTrackTint_;
};

}  // namespace platform
