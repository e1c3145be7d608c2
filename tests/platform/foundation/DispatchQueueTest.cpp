/*
 * Tests that tasks given to the global dispatch queues, at either priority, run off the main
 * thread. It also checks that inFlight counts them while they are pending and that all have
 * finished once waitUntilDrained returns.
 */
#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <thread>

#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class DispatchQueueTest : public FreshInstallation {};

TEST_F(DispatchQueueTest, BackgroundTasksRunOffTheMainThreadAndDrain) {
    std::atomic<int> offMain = 0;
    std::atomic<int> onMain = 0;
    for (int task = 0; task < 20; ++task) {
        const auto priority = task % 2 ? QueuePriority::Background : QueuePriority::Default;
        DispatchQueue::global(priority, [&] {
            // The short sleep keeps tasks pending long enough for the count taken just after
            // enqueueing to be above zero.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            (RunLoop::main().isMainThread() ? onMain : offMain)++;
        });
    }
    EXPECT_GT(DispatchQueue::inFlight(), 0);

    // Blocks until every task has run, which also keeps the captured counters alive for them.
    DispatchQueue::waitUntilDrained();

    EXPECT_EQ(DispatchQueue::inFlight(), 0);
    EXPECT_EQ(offMain, 20);
    EXPECT_EQ(onMain, 0);
}

}  // namespace
