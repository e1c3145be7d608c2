#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ApplicationShortcutItem.h"

namespace platform {

class Window;

enum class ApplicationState { Active, Inactive, Background };
// Dark content (default) or light content in the status bar.
enum class StatusBarContent { Default = 0, LightContent = 1 };

// The one application object: its delegate, window, state and the platform switches. The host
// and tests drive its life: launch, background, foreground, URLs and quick actions.
class Application {
public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    // The window exists before the delegate is told that launching finished.
    std::shared_ptr<Window> window();
    void setWindow(std::shared_ptr<Window> window) { window_ = std::move(window); }
    ApplicationState applicationState() const { return state_; }
    // The orientations the delegate allows for the window; every one without a delegate.
    unsigned supportedInterfaceOrientationsForWindow(Window& window);

    StatusBarContent statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarContent style) { statusBarStyle_ = style; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    // Finishes launching (performing a quick action passed at launch unless the delegate
    // answered false), then becomes active. Returns the delegate's answer.
    bool launch(const LaunchOptions& options = {});
    void enterBackground();
    void enterForeground();
    void terminate();
    // Another program opens a URL of this application.
    bool openURL(const std::string& url, const Dictionary& options = {});
    // A quick action chosen on the home screen while the application runs or is in the background.
    void performShortcutItem(const ApplicationShortcutItem& item, std::function<void(bool)> completion = {});

    // This application asks the system to open a URL (mail, web site, store); it is kept in
    // openedURLs.
    bool openExternalURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    // A fresh application object (tests).
    void reset();

private:
    Application() = default;
    void becomeActive();

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::shared_ptr<Window> window_;
    ApplicationState state_ = ApplicationState::Inactive;
    bool idleTimerDisabled_ = false;
    StatusBarContent statusBarStyle_ = StatusBarContent::Default;
    std::vector<std::string> openedURLs_;
};

}  // namespace platform
