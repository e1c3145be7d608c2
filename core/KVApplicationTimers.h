#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/KVConnectivityServiceTimerTarget.h"
#include "platform/ui/Application.h"

// The application's single workout timer and rest timer as the screens drive them. The
// application delegate owns both and implements this; before it has made them, they are idle and
// starting or stopping one does nothing.
class KVApplicationTimers : public KVConnectivityServiceTimerTarget {
public:
    // Whole seconds of the running workout, -1 while idle; none before the timer is made.
    virtual std::optional<std::int64_t> workoutTimerValue() = 0;
    // The end notification of the running rest.
    virtual void scheduleLocalNotification() = 0;

    // The application's delegate, when it is one.
    static std::shared_ptr<KVApplicationTimers> shared() {
        return std::dynamic_pointer_cast<KVApplicationTimers>(platform::Application::shared().delegate());
    }
};
