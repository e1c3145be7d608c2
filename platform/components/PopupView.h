#pragma once

#include "platform/ui/View.h"

namespace platform {

class PopupPresenter;

// The "Popup" node of the tree: the dimmed background over the whole window with the pop-up in
// it. Touches outside the pop-up stop here and go to the presenter.
class PopupView : public View {
public:
    PopupView(Rect frame, std::weak_ptr<PopupPresenter> presenter);
    std::string typeName() const override { return "Popup"; }

    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    std::weak_ptr<PopupPresenter> presenter_;
};

}  // namespace platform
