#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/HostApplication.h"

namespace platform {
class Window;
}

// The running application as the host serves it: the window's tree and the hooks through which
// user actions, lifecycle changes, quick actions and the URL given at start reach the
// application. Until a window exists the tree is an empty window of the device's size.
class ApplicationHost : public HostApplication {
public:
    using LifecycleHandler = std::function<void(LifecycleEvent)>;
    using QuickActionHandler = std::function<void(const QuickAction&)>;
    using URLHandler = std::function<void(const std::string&)>;

    void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    void setLifecycleHandler(LifecycleHandler handler) { lifecycleHandler_ = std::move(handler); }
    void setQuickActionHandler(QuickActionHandler handler) { quickActionHandler_ = std::move(handler); }

    // The URL the program was started with. Once a handler is set, it receives that URL on the
    // next turn of the main loop.
    void setLaunchURL(std::optional<std::string> url) { launchURL_ = std::move(url); }
    const std::optional<std::string>& launchURL() const { return launchURL_; }
    void setURLHandler(URLHandler handler);

    nlohmann::json tree() override;
    nlohmann::json apply(const nlohmann::json& event) override;
    void changeLifecycle(LifecycleEvent event) override;
    void performQuickAction(const QuickAction& action) override;

private:
    static nlohmann::json emptyWindowTree();

    std::shared_ptr<platform::Window> window_;
    LifecycleHandler lifecycleHandler_;
    QuickActionHandler quickActionHandler_;
    std::optional<std::string> launchURL_;
};
