/*
 * Returns the system time, or a virtual time that tests set and move forward. One mutex-guarded
 * state, created on first use, holds the mode and the virtual instant; useVirtualTime sets both,
 * advance moves the instant only in virtual mode, and useRealTime switches back while leaving the
 * last virtual instant stored, unused.
 */
#include "platform/foundation/Clock.h"

#include <chrono>
#include <mutex>

namespace platform {

namespace {

struct ClockState {
    std::mutex mutex;
    bool isVirtual = false;
    Date virtualNow;
};

ClockState& state() {
    static ClockState clockState;
    return clockState;
}

Date systemNow() {
    using namespace std::chrono;
    // Seconds since the system clock's epoch, with the fraction kept.
    return Date{duration<double>(system_clock::now().time_since_epoch()).count()};
}

}  // namespace

Date Clock::now() {
    std::lock_guard lock(state().mutex);
    return state().isVirtual ? state().virtualNow : systemNow();
}

void Clock::useVirtualTime(Date start) {
    std::lock_guard lock(state().mutex);
    state().isVirtual = true;
    state().virtualNow = start;
}

void Clock::useRealTime() {
    std::lock_guard lock(state().mutex);
    state().isVirtual = false;
}

bool Clock::isVirtual() {
    std::lock_guard lock(state().mutex);
    return state().isVirtual;
}

void Clock::advance(double seconds) {
    std::lock_guard lock(state().mutex);
    if (state().isVirtual) {
        state().virtualNow = state().virtualNow.addingSeconds(seconds);
    }
}

}  // namespace platform
