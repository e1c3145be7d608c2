/*
 * Gives an alert controller's view its behaviour in the tree. It reaches the controller through a
 * weak reference on each tap and snapshot, so the view never keeps the controller alive and does
 * nothing once it is gone. Taps reach it outside the alert's box. Snapshots record the alert's
 * texts and style, then one entry per action in the order of actions().
 */
#include "platform/ui/AlertControllerView.h"

#include <nlohmann/json.hpp>

#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"

namespace platform {

namespace {

// Destructive falls out of the switch to the final return.
const char* actionStyleName(AlertActionStyle style) {
    switch (style) {
        case AlertActionStyle::Default:
            return "default";
        case AlertActionStyle::Cancel:
            return "cancel";
        case AlertActionStyle::Destructive:
            break;
    }
    return "destructive";
}

}  // namespace

AlertControllerView::AlertControllerView(Rect frame, std::weak_ptr<AlertController> controller)
    : View(frame), controller_(std::move(controller)) {
    setBackgroundColor(Color::white(0, 0.4));
}

bool AlertControllerView::handleTap(Point) {
    auto controller = controller_.lock();
    // The tap always stops here. An alert ignores it, and an action sheet runs its cancel action;
    // userTapAction refuses that action when it is disabled.
    if (!controller || controller->preferredStyle() != AlertControllerStyle::ActionSheet) {
        return true;
    }
    const auto& actions = controller->actions();
    for (std::size_t index = 0; index < actions.size(); ++index) {
        if (actions[index]->style() == AlertActionStyle::Cancel) {
            controller->userTapAction(index);
        }
    }
    return true;
}

void AlertControllerView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    auto controller = controller_.lock();
    if (!controller) {
        return;
    }
    node["title"] = controller->title().value_or("");
    node["message"] = controller->message().value_or("");
    node["preferredStyle"] =
        controller->preferredStyle() == AlertControllerStyle::Alert ? "alert" : "actionSheet";
    nlohmann::json actions = nlohmann::json::array();
    for (std::size_t index = 0; index < controller->actions().size(); ++index) {
        const auto& action = controller->actions()[index];
        nlohmann::json entry = {{"title", action->title()},
                                {"style", actionStyleName(action->style())},
                                {"enabled", action->isEnabled()},
                                {"preferred", action == controller->preferredAction()}};
        // There is no button before the view loaded, so the entry then has no id.
        if (auto button = controller->buttonForAction(index)) {
            entry["id"] = button->id();
        }
        actions.push_back(std::move(entry));
    }
    node["actions"] = std::move(actions);
}

}  // namespace platform
