/*
 * Tests the background task registry. A begun task stays in openTasks until it is ended, and
 * ending an identifier that is not open is counted as an unbalanced end. Expiring tasks queues
 * each open task's handler to run on the main loop. SetUp resets the registry after the fresh
 * installation, so identifiers and counts start clean.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/services/BackgroundTasks.h"
#include "support/TestEnvironment.h"

namespace {

using platform::BackgroundTasks;

class BackgroundTasksTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        BackgroundTasks::reset();
    }
};

TEST_F(BackgroundTasksTest, TasksAreOpenUntilEndedAndUnbalancedEndsAreCounted) {
    const auto first = BackgroundTasks::beginBackgroundTask({});
    const auto second = BackgroundTasks::beginBackgroundTask({});
    EXPECT_NE(first, BackgroundTasks::invalid);
    EXPECT_NE(first, second);
    EXPECT_EQ(BackgroundTasks::openTasks().size(), 2u);
    BackgroundTasks::endBackgroundTask(first);
    // Ending first a second time and ending invalid both miss an open task, which brings the
    // unbalanced count to 2.
    BackgroundTasks::endBackgroundTask(first);
    BackgroundTasks::endBackgroundTask(BackgroundTasks::invalid);
    ASSERT_EQ(BackgroundTasks::openTasks().size(), 1u);
    EXPECT_EQ(BackgroundTasks::openTasks()[0].identifier, second);
    EXPECT_EQ(BackgroundTasks::unbalancedEnds(), 2u);
}

TEST_F(BackgroundTasksTest, ExpiryRunsEachHandlerOnceOnTheMainLoop) {
    int expired = 0;
    platform::BackgroundTaskIdentifier task = BackgroundTasks::invalid;
    // The handler reads task by reference when it runs, after the assignment below; it ends its
    // own task, while careless leaves its task open.
    task = BackgroundTasks::beginBackgroundTask([&] {
        ++expired;
        EXPECT_TRUE(platform::RunLoop::main().isMainThread());
        BackgroundTasks::endBackgroundTask(task);
    });
    const auto careless = BackgroundTasks::beginBackgroundTask([&] { ++expired; });
    // expireAll only queues handlers, so none runs until the loop is drained. The second expireAll
    // finds careless's task already marked expired and runs no handler again.
    BackgroundTasks::expireAll();
    EXPECT_EQ(expired, 0);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(expired, 2);
    BackgroundTasks::expireAll();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(expired, 2);
    ASSERT_EQ(BackgroundTasks::openTasks().size(), 1u);
    EXPECT_EQ(BackgroundTasks::openTasks()[0].identifier, careless);
    EXPECT_TRUE(BackgroundTasks::openTasks()[0].expired);
    EXPECT_EQ(BackgroundTasks::unbalancedEnds(), 0u);
}

}  // namespace
