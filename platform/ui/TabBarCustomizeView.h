#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class Button;
class Label;
class ViewController;

// The tab arrangement sheet: the tabs in their order (moved by "move" events) and Done.
class TabBarCustomizeView : public View {
public:
    TabBarCustomizeView(Rect frame, std::function<void()> done);
    std::string typeName() const override { return "TabBarCustomizeView"; }

    void showTabs(const std::vector<std::shared_ptr<ViewController>>& controllers,
                  const std::vector<std::shared_ptr<ViewController>>& customizable);
    const std::shared_ptr<Button>& doneButton() const { return doneButton_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> doneButton_;
    std::vector<std::shared_ptr<Button>> tabButtons_;
};

}  // namespace platform
