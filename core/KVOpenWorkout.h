#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The workout of the training as the open screens know it: the set-logging screen and a
// workout's exercise list name their workout while they are open, so that a training ended away
// from them (on the watch) is named after it. Main thread only.
class KVOpenWorkout {
public:
    // The screen's workout name; none while the screen is not open.
    using Name = std::function<std::optional<std::string>()>;

    // The name counts while the returned handle lives.
    [[nodiscard]] static std::shared_ptr<void> registerName(Name name);
    // The name the most recently registered screen still open gives; none without one.
    static std::optional<std::string> name();
};
