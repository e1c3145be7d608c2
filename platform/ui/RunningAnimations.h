#pragma once

#include <optional>

#include "platform/foundation/Date.h"

namespace platform {

// When the animations the program runs end, by their serials. Ended ones are forgotten as new
// ones start. Main thread only.
class RunningAnimations {
public:
    static void started(long serial, Date end);
    // The end of the animation, unless it has been forgotten or never ran.
    static std::optional<Date> endOf(long serial);

    // While an event is being answered: the page sees what the event started only with its answer,
    // so the animations started meanwhile are drawn from the first tree taken after it, whatever
    // time the event's work takes; trees taken before show them not yet begun.
    class Answering {
    public:
        Answering();
        ~Answering();
        Answering(const Answering&) = delete;
        Answering& operator=(const Answering&) = delete;
    };
    static bool isAnswering();
};

}  // namespace platform
