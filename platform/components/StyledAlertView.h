#pragma once

#include "platform/ui/View.h"

namespace platform {

class StyledAlert;

// The "StyledAlert" node of the tree: a dimmed cover of the window around the alert's box.
// Touches outside the box stop here.
class StyledAlertView : public View {
public:
    StyledAlertView(Rect frame, std::weak_ptr<StyledAlert> alert);
    std::string typeName() const override { return "StyledAlert"; }

    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    std::weak_ptr<StyledAlert> alert_;
};

}  // namespace platform
