#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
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
    for (int index = 0; index < 200; ++index) {
        queue.async([&, index] {
            {
                std::lock_guard lock(mutex);
                mostAtOnce = std::max(mostAtOnce, ++running);
            }
            std::lock_guard lock(mutex);
            order.push_back(index);
            --running;
        });
        platform::DispatchQueue::global(platform::QueuePriority::Default, [] {});
    }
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
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(order.empty());
    queue.resume();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_THAT(order, ::testing::ElementsAre(1, 2));
}

}  // namespace
