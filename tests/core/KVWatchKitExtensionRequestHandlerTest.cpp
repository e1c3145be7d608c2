/*
 * Drives the handler for requests from the watch extension through a TimerTargetRecorder and a
 * save callback. The tests check which timer calls each request key causes, which flags it clears
 * in the app group's shared defaults, and what workout is saved on a stop. A start or stop key
 * acts only when its timer is in the opposite state, which the recorder's call list and its
 * workoutActive field show.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "TimerTargetRecorder.h"
#include "core/KVConstants.h"
#include "core/KVWatchKitExtensionRequestHandler.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "support/CoreTestSupport.h"

namespace {

using platform::Dictionary;
using ::testing::ElementsAre;

class KVWatchKitExtensionRequestHandlerTest : public DatabaseTest {
protected:
    // Every saved workout is appended to saved_, so a test can count what one request stored.
    void handle(const Dictionary& request) {
        KVWatchKitExtensionRequestHandler::handleWatchKitExtensionRequest(
            request, timers_,
            [this](const KVStrengthTrainingWorkout& workout) { saved_.push_back(workout); });
    }
    // These are the shared defaults of the app group named by KVConstants, which the handler reads
    // and clears.
    static platform::UserDefaults& group() {
        return platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    }
    // Gives a date the given number of seconds from the current clock reading; negative values lie
    // in the past.
    static platform::Date inSeconds(double seconds) { return platform::Clock::now().addingSeconds(seconds); }

    TimerTargetRecorder timers_;
    std::vector<KVStrengthTrainingWorkout> saved_;
};

TEST_F(KVWatchKitExtensionRequestHandlerTest, EachKeyDrivesItsTimerOnlyFromTheOtherState) {
    handle({{"WKbreakTimerStartNotification", inSeconds(60)}, {"WKworkoutTimerStarted", inSeconds(-5)}});
    // Both timers are already running, so this second start is not recorded.
    handle({{"WKbreakTimerStartNotification", inSeconds(90)}, {"WKworkoutTimerStarted", inSeconds(-1)}});
    // Marks the break timer as running in the shared defaults, so the next stop has a running
    // timer to stop.
    group().setBool("WKbreakTimerRunning", true);
    group().setObject("WKbreakTimerStartDate", platform::Clock::now());
    handle({{"WKbreakTimerStopNotification", true}});
    // The first stop cleared the running flag, so this repeat records no second "rest stop".
    handle({{"WKbreakTimerStopNotification", true}});
    EXPECT_THAT(timers_.calls, ElementsAre("rest to +60", "workout from -5", "rest stop"));
    EXPECT_FALSE(group().boolForKey("WKbreakTimerRunning"));
    EXPECT_FALSE(group().objectForKey("WKbreakTimerStartDate"));
}

TEST_F(KVWatchKitExtensionRequestHandlerTest, AStoppedWorkoutIsSavedWithItsEnergyWhenCaloriesAreOn) {
    struct Case {
        bool settingCalories;
        double calories;
        std::optional<double> saved;
    };
    // A calorie count of zero, or calories turned off in settings, both save the workout with no
    // energy.
    for (const Case& energyCase :
         {Case{true, 320.5, 320.5}, Case{true, 0, std::nullopt}, Case{false, 320.5, std::nullopt}}) {
        saved_.clear();
        timers_.workoutActive = true;
        group().setBool("settingCalories", energyCase.settingCalories);
        handle({{"WKworkoutTimerStopped", true},
                {"WKhealthCaloriesDouble", energyCase.calories},
                {"WKhealthWorkoutStartDate", inSeconds(-1800)},
                {"WKhealthWorkoutName", "Push Day"}});
        ASSERT_EQ(saved_.size(), 1u);
        EXPECT_EQ(saved_[0].kilocalories, energyCase.saved);
        // The duration is the gap from the sent start date to now: 1800 seconds.
        EXPECT_EQ(saved_[0].durationSeconds, 1800);
        EXPECT_EQ(saved_[0].end, platform::Clock::now());
        EXPECT_EQ(saved_[0].brandName, "Push Day");
        EXPECT_FALSE(timers_.workoutActive);
    }
}

TEST_F(KVWatchKitExtensionRequestHandlerTest, AStopWithoutAStartDateUsesTheStoredStart) {
    timers_.workoutActive = true;
    const platform::Date stored = inSeconds(-900);
    // This is the start date the handler falls back on when the request sends none.
    group().setObject("WKworkoutTimerStartDate", stored);
    handle({{"WKworkoutTimerStopped", true}, {"WKhealthWorkoutName", "Legs"}});
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0].start, stored);
    EXPECT_EQ(saved_[0].durationSeconds, 900);

    timers_.workoutActive = true;
    group().removeObjectForKey("WKworkoutTimerStartDate");
    handle({{"WKworkoutTimerStopped", true}});
    // With no start date in the request or the defaults, the timer still stops but nothing is
    // saved.
    EXPECT_EQ(saved_.size(), 1u) << "no start anywhere: nothing saved";
    EXPECT_FALSE(timers_.workoutActive);
}

TEST_F(KVWatchKitExtensionRequestHandlerTest, AWorkoutStopWithoutARunningTimerOrHealthDatabaseSavesNothing) {
    // No workout timer is active, so this stop records no call and saves nothing.
    handle({{"WKworkoutTimerStopped", true}, {"WKhealthWorkoutStartDate", inSeconds(-60)}});
    EXPECT_TRUE(saved_.empty());
    timers_.workoutActive = true;
    KVWatchKitExtensionRequestHandler::handleWatchKitExtensionRequest(
        {{"WKworkoutTimerStopped", true}, {"WKhealthWorkoutStartDate", inSeconds(-60)}}, timers_, nullptr);
    EXPECT_THAT(timers_.calls, ElementsAre("workout stop"));
}

}  // namespace
