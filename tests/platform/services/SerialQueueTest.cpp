/*
 * Checks SerialQueue in four ways. Its tasks run one at a time in the order they were added. A
 * suspended queue holds its tasks until it is resumed. Each task counts toward
 * RunLoop::performAndAwaitItsWork only for the work that added it. Tasks held by a suspended queue
 * are not awaited until the queue resumes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TaskGroup.h"
#include "platform/services/SerialQueue.h"
#include "support/TestEnvironment.h"

namespace {

using SerialQueueTest = FreshInstallation;

TEST_F(SerialQueueTest, RunsTasksOneAtATimeInOrderWhileOtherWorkRuns) {
    platform::SerialQueue queue;
    std::mutex mutex;
    std::vector<int> order;
    int running = 0;
    int mostAtOnce = 0;
    // Each of the 200 tasks is added next to an empty task on the global queue, so the serial
    // tasks compete with other work.
    for (int index = 0; index < 200; ++index) {
        queue.async([&, index] {
            {
                std::lock_guard lock(mutex);
                // Counts the tasks that are inside at once. If two overlapped, the second would
                // raise mostAtOnce to 2 before the first decremented running.
                mostAtOnce = std::max(mostAtOnce, ++running);
            }
            std::lock_guard lock(mutex);
            order.push_back(index);
            --running;
        });
        platform::DispatchQueue::global(platform::QueuePriority::Default, [] {});
    }
    // The order is read without the mutex only after the run loop is idle, once every task has
    // ended.
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(order.size(), 200u);
    for (int index = 0; index < 200; ++index) {
        EXPECT_EQ(order[index], index);
    }
    EXPECT_EQ(mostAtOnce, 1);
}

TEST_F(SerialQueueTest, ASuspendedQueueKeepsItsTasksUntilResumed) {
    platform::SerialQueue queue;
    std::vector<int> order;
    queue.suspend();
    queue.async([&order] { order.push_back(1); });
    queue.async([&order] { order.push_back(2); });
    // Nothing runs while the queue is suspended, even with the run loop fully drained.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(order.empty());
    queue.resume();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_THAT(order, ::testing::ElementsAre(1, 2));
}

// Whoever's task starts the queue, each task counts for the work that added it: waiting for one's
// own task is not waiting for the tasks that others add behind it.
TEST_F(SerialQueueTest, EachTaskCountsForTheWorkThatAddedItAlone) {
    platform::SerialQueue queue;
    std::promise<void> letGo;
    const std::shared_future<void> released = letGo.get_future().share();
    std::atomic<bool> ownRan = false;
    std::atomic<bool> othersEnded = false;
    platform::RunLoop::main().performAndAwaitItsWork([&] {
        queue.async([&ownRan] { ownRan = true; });
        // Tasks added from here on count for no task group, so the next task belongs to other work
        // and not to the work being awaited.
        platform::TaskGroup::Scope elsewhere(nullptr);
        queue.async([released, &othersEnded] {
            // If the await waited for this task, it would block until the ten-second limit and
            // othersEnded would already be true below.
            released.wait_for(std::chrono::seconds(10));
            othersEnded = true;
        });
    });
    EXPECT_TRUE(ownRan);
    EXPECT_FALSE(othersEnded) << "waited for a task that other work added";

    letGo.set_value();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(othersEnded);
}

// What waits in a suspended queue is not in flight: nobody waits for it until the queue resumes.
TEST_F(SerialQueueTest, TheTasksOfASuspendedQueueAreAwaitedOnlyOnceItResumes) {
    platform::SerialQueue queue;
    std::vector<std::string> ran;
    queue.suspend();
    // The task is added to a suspended queue, so the await returns without running it.
    platform::RunLoop::main().performAndAwaitItsWork(
        [&] { queue.async([&ran] { ran.push_back("first"); }); });
    EXPECT_TRUE(ran.empty());

    platform::RunLoop::main().performAndAwaitItsWork([&] {
        queue.async([&ran] { ran.push_back("second"); });
        // Suspending and resuming inside the awaited work releases both held tasks, so the await
        // covers them, and they run in the order they were added.
        queue.suspend();
        queue.resume();
    });
    EXPECT_THAT(ran, ::testing::ElementsAre("first", "second"));
}

}  // namespace
