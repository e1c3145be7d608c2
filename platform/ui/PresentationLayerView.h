#pragma once

#include "platform/ui/ModalPresentationStyle.h"
#include "platform/ui/View.h"

namespace platform {

class ViewController;

// One modal layer of the window: covers the window (dimmed for sheets and popovers) and holds
// the presented controller's view at its place. Touches outside that view stop here; outside a
// popover they dismiss it.
class PresentationLayerView : public View {
public:
    PresentationLayerView(Rect frame, std::shared_ptr<ViewController> controller,
                          ModalPresentationStyle style);
    std::string typeName() const override { return "PresentationLayer"; }

    std::shared_ptr<ViewController> controller() const { return controller_.lock(); }
    ModalPresentationStyle style() const { return style_; }

    bool handleTap(Point location) override;
    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    Rect presentedFrame();
    Rect popoverAnchor();
    Rect popoverFrame(Size size);

    std::weak_ptr<ViewController> controller_;
    ModalPresentationStyle style_;
};

}  // namespace platform
