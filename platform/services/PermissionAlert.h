#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class AlertController;

// The system's question for a permission: an alert over the window's topmost screen with
// "Don't Allow" and "Allow". Shown and answered on the main thread; without a window nothing
// shows and the question waits for the developer panel's answer.
class PermissionAlert : public std::enable_shared_from_this<PermissionAlert> {
public:
    using Answer = std::function<void(bool allowed)>;

    // Posts the alert to the main loop.
    static std::shared_ptr<PermissionAlert> show(std::string title, std::string message, Answer answer);
    // Takes the alert away (on the main loop) when the question was answered elsewhere.
    void dismiss();

private:
    void present(std::string title, std::string message, Answer answer);

    std::weak_ptr<AlertController> alert_;
    bool dismissed_ = false;
};

}  // namespace platform
