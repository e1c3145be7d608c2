/*
 * Checks the workout timer's counting through the notifications it posts. A fresh start counts
 * from zero, and a given start date sets the count. The running state outlives one timer object,
 * so a new object can resume from the stored start. Time moves by the test clock, and the main run
 * loop is run so that each tick is delivered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "logging/WorkoutTimer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "support/TestEnvironment.h"

using ::testing::ElementsAre;

namespace {

// Records the timer's notifications as "name value".
class WorkoutTimerTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        for (const char* name : {"WorkoutTimerDidStartNotification", "WorkoutTimerDidChangeNotification",
                                 "WorkoutTimerDidStopNotification"}) {
            observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification& note) {
                    // Cutting 12 characters from each end turns "WorkoutTimerDidStartNotification"
                    // into "DidStart", which is recorded with the value from userInfo.
                    posted_.push_back(note.name.substr(12, note.name.size() - 24) + " " +
                                      std::to_string(note.userInfo.at("WorkoutTimerValue").integerValue()));
                }));
        }
    }
    void advance(int seconds) {
        // Time advances one second at a time, with the run loop drained after each second, so
        // every tick posts its own change.
        for (int i = 0; i < seconds; ++i) {
            platform::Clock::advance(1);
            platform::RunLoop::main().runUntilIdle();
        }
    }

    std::vector<platform::ObservationToken> observations_;
    std::vector<std::string> posted_;
};

TEST_F(WorkoutTimerTest, FreshStartTicksFromZero) {
    WorkoutTimer timer;
    timer.setCountUpFromDate(std::nullopt);
    timer.start();
    advance(2);
    EXPECT_TRUE(timer.isActive());
    // Starting posts -1, then one change for 0 and one more for each second after.
    EXPECT_THAT(posted_, ElementsAre("DidStart -1", "DidChange 0", "DidChange 1", "DidChange 2"));
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(posted_.back(), "DidStop -1");
    advance(2);
    // After stop, further seconds no longer move the value off -1.
    EXPECT_EQ(timer.timerValue(), -1);
}

TEST_F(WorkoutTimerTest, StartDateInThePastOrFuture) {
    WorkoutTimer timer;
    timer.setCountUpFromDate(platform::Clock::now().addingSeconds(60));
    // A start date in the future yields -1.
    EXPECT_EQ(timer.timerValue(), -1);
    timer.setCountUpFromDate(platform::Clock::now().addingSeconds(-75.4));
    timer.start();
    // A start 75.4 seconds back gives 75 at start, and a change to 76 follows without the clock
    // moving.
    EXPECT_THAT(posted_, ElementsAre("DidStart 75", "DidChange 76"));
}

TEST_F(WorkoutTimerTest, ResumeAfterRelaunchRecomputesFromTheStoredStart) {
    {
        WorkoutTimer running;
        running.setCountUpFromDate(std::nullopt);
        running.start();
    }
    platform::Clock::advance(100);
    WorkoutTimer relaunched;
    // The new object is active at once, yet it shows -1 until resume recomputes the count from the
    // stored start.
    EXPECT_TRUE(relaunched.isActive());
    EXPECT_EQ(relaunched.timerValue(), -1);
    posted_.clear();
    relaunched.resume();
    EXPECT_THAT(posted_, ElementsAre("DidChange 101"));

    WorkoutTimer idle;
    idle.stop();
    posted_.clear();
    idle.resume();
    EXPECT_TRUE(posted_.empty());
}

}  // namespace
