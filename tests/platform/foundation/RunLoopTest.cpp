#include "platform/foundation/RunLoop.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "support/TestEnvironment.h"

using namespace platform;
using ::testing::ElementsAre;

namespace {

class RunLoopTest : public FreshInstallation {
protected:
    RunLoop& loop = RunLoop::main();
    std::vector<std::string> ran;

    Task record(std::string name) {
        return [this, name] { ran.push_back(name); };
    }

    void advanceAndRun(double seconds) {
        Clock::advance(seconds);
        loop.runUntilIdle();
    }
};

TEST_F(RunLoopTest, DelayedTasksRunInDueOrderOnceVirtualTimeReachesThem) {
    loop.postDelayed(2, record("two seconds"));
    loop.postDelayed(1, record("one second"));
    loop.post(record("first"));
    loop.post(record("second"));

    loop.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    advanceAndRun(0.999);
    EXPECT_EQ(ran.size(), 2u);
    advanceAndRun(0.001);
    EXPECT_EQ(ran.back(), "one second");
    advanceAndRun(5);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "one second", "two seconds"}));
}

// What follows a moment (the end of an animation, say) runs after everything that fell due by
// then, and before what falls due later; virtual time moves on to the moment.
TEST_F(RunLoopTest, RunUntilADateRunsWhatFellDueByThenInOrderAndLeavesLaterTasks) {
    const Date start = Clock::now();
    loop.postDelayed(0.6, record("later"));
    loop.postDelayed(0.5, record("end"));
    loop.postDelayed(0.2, record("step"));
    loop.runUntil(start.addingSeconds(0.5));
    EXPECT_EQ(ran, (std::vector<std::string>{"step", "end"}));
    EXPECT_EQ(Clock::now(), start.addingSeconds(0.5));

    Clock::advance(0.01);
    loop.post(record("posted since"));
    loop.runUntil(start.addingSeconds(0.5));
    EXPECT_EQ(ran.size(), 2u) << "a date passed runs nothing posted after it";
    loop.runUntil(Clock::now());
    EXPECT_EQ(ran, (std::vector<std::string>{"step", "end", "posted since"}));
}

// What arrives from outside while a task waits for a moment (another page's event while an event
// waits for the end of a motion) comes after that task; what falls due by the moment comes before.
TEST_F(RunLoopTest, ATaskWaitingForAMomentLeavesWhatArrivesFromOutsideUntilAfterIt) {
    loop.postDelayed(0.3, [this] {
        ran.push_back("step due meanwhile");
        std::thread([this] { loop.post(record("arrived meanwhile")); }).join();
    });
    loop.post([this] {
        loop.runUntil(Clock::now().addingSeconds(0.5));
        ran.push_back("waited");
    });
    loop.runUntilIdle();
    EXPECT_THAT(ran, ElementsAre("step due meanwhile", "waited", "arrived meanwhile"));
}

// While an action's work is awaited, a second action arrives from another thread, another thread
// posts outside any action, and a timer and a step the first set for later fall due: the first
// is answered with its own work alone, its own task and the result its background work hands back
// included; the rest runs after it, in the order it fell due, the second with its own work.
TEST_F(RunLoopTest, WhileAnActionsWorkIsAwaitedOnlyItsOwnTasksRun) {
    const auto timer = loop.scheduleTimer(0.5, false, record("timer"));
    const auto postFromAnotherThread = [this](Task task) {
        std::thread([this, &task] { loop.post(std::move(task)); }).join();
    };
    std::promise<void> ownTaskRan;
    loop.performAndAwaitItsWork([&] {
        ran.push_back("first");
        loop.postDelayed(0.2, record("first's later step"));
        loop.post([&] {
            ran.push_back("first's own task");
            Clock::advance(1);
            ownTaskRan.set_value();
        });
        DispatchQueue::global(QueuePriority::Default, [&] {
            // Bounded, so that a loop that never runs the first's own task fails rather than hangs.
            ownTaskRan.get_future().wait_for(std::chrono::seconds(10));
            postFromAnotherThread([this] {
                ran.push_back("second");
                loop.performAndAwaitItsWork(record("second's work"));
            });
            postFromAnotherThread(record("posted by another thread"));
            DispatchQueue::main(record("first's result"));
        });
    });
    EXPECT_THAT(ran, ElementsAre("first", "first's own task", "first's result"));

    loop.runUntilIdle();
    EXPECT_THAT(ran, ElementsAre("first", "first's own task", "first's result", "first's later step", "timer",
                                 "second", "second's work", "posted by another thread"));
}

TEST_F(RunLoopTest, TaskPostedByATaskRunsInTheSameRun) {
    loop.post([this] {
        ran.push_back("outer");
        loop.post(record("inner"));
    });
    loop.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(RunLoopTest, RepeatingTimerFiresPerIntervalCoalescesMissedFiringsAndStopsWhenInvalidated) {
    int fired = 0;
    auto timer = loop.scheduleTimer(1, true, [&fired] { ++fired; });

    loop.runUntilIdle();
    EXPECT_EQ(fired, 0);
    advanceAndRun(1);
    advanceAndRun(1);
    EXPECT_EQ(fired, 2);
    advanceAndRun(5.5);
    EXPECT_EQ(fired, 3);
    advanceAndRun(0.5);
    EXPECT_EQ(fired, 4);

    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
    advanceAndRun(3);
    EXPECT_EQ(fired, 4);
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndTimerMayInvalidateItselfWhileFiring) {
    int oneShotFired = 0;
    auto oneShot = loop.scheduleTimer(1, false, [&oneShotFired] { ++oneShotFired; });
    int selfStopping = 0;
    std::shared_ptr<Timer> repeating;
    repeating = loop.scheduleTimer(1, true, [&] {
        if (++selfStopping == 2) {
            repeating->invalidate();
        }
    });

    for (int second = 0; second < 5; ++second) {
        advanceAndRun(1);
    }

    EXPECT_EQ(oneShotFired, 1);
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_EQ(selfStopping, 2);
    EXPECT_FALSE(repeating->isValid());
}

TEST_F(RunLoopTest, InvalidatingReleasesTheTimersTask) {
    auto captured = std::make_shared<int>(0);
    auto timer = loop.scheduleTimer(10, true, [captured] { ++*captured; });
    EXPECT_EQ(captured.use_count(), 2);
    timer->invalidate();
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(RunLoopTest, ResetDropsTasksAndInvalidatesTimers) {
    loop.post(record("dropped"));
    loop.postDelayed(1, record("dropped later"));
    auto timer = loop.scheduleTimer(1, true, record("timer"));

    loop.reset();
    advanceAndRun(2);

    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, TasksPostedFromOtherThreadsRunOnTheMainThread) {
    std::atomic<int> onMainThread = 0;
    std::atomic<int> offMainThread = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&] {
            (loop.isMainThread() ? onMainThread : offMainThread)++;
            for (int task = 0; task < 100; ++task) {
                loop.post([&] { (loop.isMainThread() ? onMainThread : offMainThread)++; });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    loop.runUntilIdle();

    EXPECT_EQ(onMainThread, 400);
    EXPECT_EQ(offMainThread, 4);
}

TEST_F(RunLoopTest, RunUntilIdleWaitsForBackgroundWorkAndItsResultsOnMain) {
    std::vector<std::string> steps;
    DispatchQueue::global(QueuePriority::Default, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        DispatchQueue::main([&] {
            steps.push_back(loop.isMainThread() ? "result on main" : "result elsewhere");
            DispatchQueue::global(QueuePriority::Background,
                                  [&] { DispatchQueue::main([&] { steps.push_back("second result"); }); });
        });
    });

    loop.runUntilIdle();

    EXPECT_EQ(steps, (std::vector<std::string>{"result on main", "second result"}));
    EXPECT_EQ(DispatchQueue::inFlight(), 0);
}

TEST_F(RunLoopTest, RunServesTasksFromOtherThreadsAndDelayedTasksUntilStopped) {
    Clock::useRealTime();
    auto recordAndStopAfterBoth = [this](std::string name) {
        return [this, name] {
            ran.push_back(name);
            if (ran.size() == 2) {
                loop.stop();
            }
        };
    };
    loop.postDelayed(0.02, recordAndStopAfterBoth("delayed"));
    std::thread other([&] { loop.post(recordAndStopAfterBoth("from other thread")); });

    loop.run();
    other.join();

    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"delayed", "from other thread"}));
}

}  // namespace
