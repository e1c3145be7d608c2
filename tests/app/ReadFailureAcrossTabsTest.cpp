#include <gtest/gtest.h>

#include <string>

#include "app/LaunchedApplication.h"
#include "core/HeldWriteLock.h"
#include "core/ReadFailure.h"
#include "platform/components/IntroView.h"
#include "platform/components/ReadingTime.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/Button.h"
#include "settings/VXSetupWelcomeContoller.h"

namespace {

// The program started as a person starts it, the first start's wizard skipped, with a workout, a
// logged set and a neck girth stored.
class ReadFailureAcrossTabsTest : public LaunchedApplication {
protected:
    void SetUp() override {
        LaunchedApplication::SetUp();
        // The health permission sheet would cover the Body Stats tab; health has its own tests.
        platform::HealthStore::setHealthDataAvailable(false);
        launch();
        ASSERT_TRUE(delegate_->setupWelcomeController);
        delegate_->setupWelcomeController->welcomeView->skipButton()->sendActions(
            platform::ControlEvent::TouchUpInside);
        platform::RunLoop::main().runUntilIdle();
        execute("INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('Push', '1')");
        execute(
            "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date) VALUES "
            "('Bench', 'Push', '1', '60', '10', '', '2026-03-18 09:00:00 +0000')");
        execute("INSERT INTO TRACKER (date, neck) VALUES ('2026-03-01 08:00:00 +0000', '38')");
    }

    static std::string statusMessage() {
        auto bar = platform::StatusBarMessage::barOf(*window());
        return bar ? bar->text() : "";
    }
    // The next action waits for the lock held elsewhere longer than the message on screen stays:
    // its time runs out while nothing can run.
    static void waitPastTheMessagesTime() {
        platform::Clock::advance(platform::ReadingTime::seconds(ReadFailure::kDefaultText) + 1);
    }
};

// Another program holds the file, readers shut out. Logs, then Workouts, Body Stats and a body
// value's history are opened, each while the one before still says that it could not read and
// each after waiting past that message's time: each says it again, and the message stays its whole
// time from the last telling.
TEST_F(ReadFailureAcrossTabsTest, EachScreenThatCouldNotReadSaysSoWhileTheSameMessageStillShows) {
    const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
    ASSERT_TRUE(lock.isHeld());
    ASSERT_TRUE(driver_->tapTab(2)) << driver_->lastResult().reason;
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText) << "Logs";

    waitPastTheMessagesTime();
    ASSERT_TRUE(driver_->tapTab(1)) << driver_->lastResult().reason;
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText) << "Workouts";

    waitPastTheMessagesTime();
    ASSERT_TRUE(driver_->tapTab(3)) << driver_->lastResult().reason;
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText) << "Body Stats";

    waitPastTheMessagesTime();
    ASSERT_TRUE(driver_->tapText("Neck")) << driver_->lastResult().reason;
    EXPECT_EQ(driver_->navigationTitle(), "Neck");
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText) << "the neck's history";

    platform::Clock::advance(platform::ReadingTime::seconds(ReadFailure::kDefaultText) - 0.01);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    platform::Clock::advance(0.01);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(statusMessage(), "");
}

}  // namespace
