#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/AlertAction.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Button;
class Label;
class TextField;

enum class AlertControllerStyle { ActionSheet, Alert };

// An alert or action sheet, presented like any controller. Its view is the "Alert" node: a
// dimmed cover with the box of title, message, text fields and one button per action. On
// tablets an action sheet is a popover (configure popoverPresentationController) without its
// cancel button: a tap outside runs the cancel action.
class AlertController : public ViewController {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message,
                    AlertControllerStyle style);
    static std::shared_ptr<AlertController> create(std::optional<std::string> title,
                                                   std::optional<std::string> message,
                                                   AlertControllerStyle style);
    std::string className() const override { return "AlertController"; }

    const std::optional<std::string>& message() const { return message_; }
    AlertControllerStyle preferredStyle() const { return style_; }
    // A second cancel action is refused with std::logic_error, as on the platform.
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    const std::shared_ptr<AlertAction>& preferredAction() const { return preferredAction_; }
    // Alerts only (std::logic_error for action sheets).
    void addTextField(const std::function<void(TextField&)>& configure = {});
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // The user taps the action at the index of actions(): the alert is dismissed, then the
    // action's handler runs. False for a missing or disabled action.
    bool userTapAction(std::size_t index);
    // The button showing the action at the index (after the view loaded).
    std::shared_ptr<Button> buttonForAction(std::size_t index) const;

    void loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void rebuildButtons();
    void layoutBox();

    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::shared_ptr<AlertAction> preferredAction_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    bool acted_ = false;
};

}  // namespace platform
