#pragma once

#include "platform/ui/View.h"

namespace platform {

class AlertController;

// The "Alert" node of the tree: covers the window, dimmed, around the alert's box.
class AlertControllerView : public View {
public:
    AlertControllerView(Rect frame, std::weak_ptr<AlertController> controller);
    std::string typeName() const override { return "Alert"; }

    // Touches outside the box stop here (an action sheet's cancel action runs on them).
    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    std::weak_ptr<AlertController> controller_;
};

}  // namespace platform
