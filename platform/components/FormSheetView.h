#pragma once

#include "platform/ui/View.h"

namespace platform {

class FormSheetPresenter;

// The "FormSheet" node of the tree: the dimmed background over the whole window with the sheet
// in it. Touches outside the sheet stop here and go to the presenter.
class FormSheetView : public View {
public:
    FormSheetView(Rect frame, std::weak_ptr<FormSheetPresenter> presenter);
    std::string typeName() const override { return "FormSheet"; }

    // The keyboard has no notice of its own: the sheet follows it whenever the tree is touched or
    // read.
    std::shared_ptr<View> hitTest(Point point) override;
    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    std::weak_ptr<FormSheetPresenter> presenter_;
};

}  // namespace platform
