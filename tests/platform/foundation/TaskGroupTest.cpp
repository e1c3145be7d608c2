#include "platform/foundation/TaskGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class TaskGroupTest : public FreshInstallation {
protected:
    RunLoop& loop = RunLoop::main();

    static std::shared_ptr<TaskGroup> currentAction() {
        const auto group = TaskGroup::current();
        return group ? group->action() : nullptr;
    }
};

// A task queued from outside any group and each firing of a timer run as actions of their own; the
// tasks an action posts, and the work it awaits, stay in it.
TEST_F(TaskGroupTest, EachTaskFromOutsideAndEachTimerFiringIsAnActionOfItsOwn) {
    std::vector<std::shared_ptr<TaskGroup>> first;
    std::vector<std::shared_ptr<TaskGroup>> second;
    std::vector<std::shared_ptr<TaskGroup>> firings;
    loop.post([&] {
        first.push_back(currentAction());
        loop.post([&] { first.push_back(currentAction()); });
        loop.performAndAwaitItsWork([&] { first.push_back(currentAction()); });
    });
    loop.post([&] { second.push_back(currentAction()); });
    const auto timer = loop.scheduleTimer(1, true, [&] { firings.push_back(currentAction()); });
    for (int firing = 0; firing < 2; ++firing) {
        Clock::advance(1);
        loop.runUntilIdle();
    }
    timer->invalidate();

    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(firings.size(), 2u);
    EXPECT_TRUE(first[0]);
    EXPECT_EQ(first[1], first[0]);
    EXPECT_EQ(first[2], first[0]);
    EXPECT_TRUE(second[0]);
    EXPECT_NE(second[0], first[0]);
    EXPECT_TRUE(firings[0]);
    EXPECT_TRUE(firings[1]);
    EXPECT_NE(firings[0], firings[1]);
    EXPECT_NE(firings[0], first[0]);
}

}  // namespace
