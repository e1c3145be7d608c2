#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/Application.h"

namespace platform {
class ViewController;
}

// What screens hand each other through the application delegate, which derives from this: the
// exercise the detail screen shows, the day the log calendar selected, the order number of the
// next rows added to a workout, and the tab controller that presents whole-screen flows.
class KVApplicationState {
public:
    virtual ~KVApplicationState() = default;

    // The application's delegate, when it is one.
    static std::shared_ptr<KVApplicationState> shared() {
        return std::dynamic_pointer_cast<KVApplicationState>(platform::Application::shared().delegate());
    }

    virtual std::shared_ptr<platform::ViewController> tabBarController() = 0;

    std::string exerciseNameForDB;
    long order_nr = 0;
    platform::Date myDate;
};
