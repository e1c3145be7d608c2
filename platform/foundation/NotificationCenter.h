#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "Value.h"

namespace platform {

struct Notification {
    std::string name;
    std::any object;
    Dictionary userInfo;
};

// Keeps an observation alive; destroying it removes the observer.
class Observation {
public:
    virtual ~Observation() = default;
};
using ObservationToken = std::unique_ptr<Observation>;

// The named-notification centre. Observers run synchronously on the posting thread, in the
// order they were added. An observer added with an empty name receives every notification.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    [[nodiscard]] ObservationToken addObserver(const std::string& name,
                                               std::function<void(const Notification&)> handler);
    void post(const std::string& name, std::any object = {}, Dictionary userInfo = {});
    // Removes every observer (tests).
    void reset();

    class Impl;

private:
    NotificationCenter();
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
