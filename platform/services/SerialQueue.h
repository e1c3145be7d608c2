#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"

namespace platform {

// Runs its tasks one after another, in the order they were added, on the background workers of
// DispatchQueue::global, so the main run loop's runUntilIdle waits for them. Each task belongs to
// the TaskGroup current where it was added. A suspended queue keeps its tasks until it is resumed.
class SerialQueue {
public:
    SerialQueue();

    void async(Task task);
    void suspend();
    void resume();
    // Drops the tasks that have not started (tests).
    void clear();
    // No task is waiting or running (a suspended queue's tasks wait).
    bool isIdle() const;

    class State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace platform
