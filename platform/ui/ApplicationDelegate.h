#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/ApplicationShortcutItem.h"
#include "platform/ui/InterfaceOrientation.h"

namespace platform {

class Application;
class Window;

// What the application was started with.
struct LaunchOptions {
    std::optional<ApplicationShortcutItem> shortcutItem;
    std::optional<std::string> url;
    std::optional<std::string> sourceApplication;
};

// The application's delegate: the platform's entry points, all on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // False keeps the platform from also performing a quick action passed at launch.
    virtual bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
    virtual void didBecomeActive(Application&) {}
    virtual void willResignActive(Application&) {}
    virtual void didEnterBackground(Application&) {}
    virtual void willEnterForeground(Application&) {}
    virtual void willTerminate(Application&) {}
    virtual bool openURL(Application&, const std::string& /*url*/, const Dictionary& /*options*/) {
        return false;
    }
    virtual void performActionForShortcutItem(Application&, const ApplicationShortcutItem&,
                                              std::function<void(bool)> completion) {
        completion(false);
    }
    virtual unsigned supportedInterfaceOrientationsForWindow(Application&, Window*) {
        return InterfaceOrientationMaskAll;
    }
};

}  // namespace platform
