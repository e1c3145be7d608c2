#pragma once

#include "RunLoop.h"

namespace platform {

enum class QueuePriority { Default, Background };

// Background work: a task runs on a worker thread; it hands results back with
// DispatchQueue::main(). The main run loop's runUntilIdle waits for work in flight. Both kinds
// of task belong to the TaskGroup current where they are queued.
class DispatchQueue {
public:
    static void global(QueuePriority priority, Task task);
    static void main(Task task);
    // Number of background tasks queued or running.
    static int inFlight();
    // Blocks until no background task is queued or running.
    static void waitUntilDrained();
};

}  // namespace platform
