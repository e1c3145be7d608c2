#pragma once

#include <optional>

#include "platform/ui/Control.h"

namespace platform {

// An on/off switch; a tap flips it and sends ValueChanged.
class Switch : public Control {
public:
    explicit Switch(Rect frame = {});
    static std::shared_ptr<Switch> create(Rect frame = {});
    std::string typeName() const override { return "Switch"; }

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    void setOnTintColor(std::optional<Color> color) { onTintColor_ = color; }

    // The user turns it to the value; ValueChanged follows when it changed.
    void userSetOn(bool on);
    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    bool on_ = false;
    std::optional<Color> onTintColor_;
};

}  // namespace platform
