#pragma once

#include <memory>
#include <vector>

#include "platform/ui/PreviewAction.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class ViewController;

// The row of buttons under a peek preview, one per preview action. A tap closes the preview and
// then performs the action with the previewed controller.
class PreviewActionsView : public View {
public:
    static constexpr double rowHeight = 57;

    PreviewActionsView(Rect frame, std::vector<std::shared_ptr<PreviewAction>> actions,
                       std::weak_ptr<ViewController> preview);
    // Added at the bottom of the preview's view; null when the preview offers no actions.
    static std::shared_ptr<PreviewActionsView> attachTo(const std::shared_ptr<ViewController>& preview);
    // Takes the actions off the preview's view again (before it is dismissed or committed).
    static void detachFrom(ViewController& preview);

    std::string typeName() const override { return "PreviewActions"; }
    const std::vector<std::shared_ptr<PreviewAction>>& actions() const { return actions_; }
    std::shared_ptr<Button> buttonForAction(std::size_t index) const;

    void layoutSubviews() override;

private:
    void choose(std::size_t index);

    std::vector<std::shared_ptr<PreviewAction>> actions_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::weak_ptr<ViewController> preview_;
};

}  // namespace platform
