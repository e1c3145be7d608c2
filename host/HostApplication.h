#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "host/PanelAction.h"

enum class LifecycleEvent { Background, Active };

// A home-screen quick action: its type, title and user information.
struct QuickAction {
    std::string type;
    std::string title;
    nlohmann::json userInfo = nlohmann::json::object();
};

// What the server shows and drives. Every call comes on the main thread; calls that the
// application refuses throw EventRejected.
class HostApplication {
public:
    virtual ~HostApplication() = default;

    // The window's view tree: the window, its root controller's views, then each modal layer.
    virtual nlohmann::json tree() = 0;
    // Performs one user action as the page sends it and answers the new tree.
    virtual nlohmann::json apply(const nlohmann::json& event) = 0;
    virtual void changeLifecycle(LifecycleEvent event) = 0;
    virtual void performQuickAction(const QuickAction& action) = 0;
    // The person chose this picture file in the image picker shown; answers the new tree. Throws
    // EventRejected when no image picker is shown.
    virtual nlohmann::json pickFile(const std::filesystem::path& file) = 0;
    // Another program opens a URL of the application.
    virtual void openURL(const std::string& url) = 0;
    // What the developer panel beside the screen shows, and a change made there.
    virtual nlohmann::json panel() = 0;
    virtual void changePanel(const PanelAction& action) = 0;
};
