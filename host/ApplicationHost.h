#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/DeveloperPanel.h"
#include "host/HostApplication.h"
#include "platform/ui/EventDispatcher.h"

namespace platform {
class Application;
class Window;
}  // namespace platform

// The running application as the host serves it: the window's tree and user actions through the
// window's event dispatcher, lifecycle changes and quick actions through the application object,
// the URL given at start through a hook, the developer panel through the platform's services.
// Until a window is set, the tree is an empty window of the device's size.
class ApplicationHost : public HostApplication {
public:
    using URLHandler = std::function<void(const std::string&)>;

    explicit ApplicationHost(platform::Application& application);

    void setWindow(std::shared_ptr<platform::Window> window);
    const std::shared_ptr<platform::Window>& window() const { return window_; }

    // The URL the program was started with. Once a handler is set, it receives that URL on the
    // next turn of the main loop.
    void setLaunchURL(std::optional<std::string> url) { launchURL_ = std::move(url); }
    void setURLHandler(URLHandler handler);

    nlohmann::json tree() override;
    nlohmann::json apply(const nlohmann::json& event) override;
    void changeLifecycle(LifecycleEvent event) override;
    void performQuickAction(const QuickAction& action) override;
    nlohmann::json pickFile(const std::filesystem::path& file) override;
    void openURL(const std::string& url) override;
    nlohmann::json panel() override { return panel_.state(); }
    void changePanel(const PanelAction& action) override { panel_.perform(action); }

private:
    static nlohmann::json emptyWindowTree();

    platform::Application& application_;
    std::shared_ptr<platform::Window> window_;
    std::optional<platform::EventDispatcher> dispatcher_;
    std::optional<std::string> launchURL_;
    URLHandler urlHandler_;
    DeveloperPanel panel_;
};
