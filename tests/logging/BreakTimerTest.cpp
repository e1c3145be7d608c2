/*
 * Tests the rest timer on a virtual clock. A rest is started the way set logging starts one, and
 * time is advanced in tenths of a second with the main loop drained after each step. The checks
 * cover the timer's posted notifications, the end notification it schedules, the one background
 * task a start begins, and the stored keys cleared when the rest ends. A further test covers a
 * platform expiry that ends the task first, and checks that no task is then ended twice. Two
 * KVHelper tests check how a language and country map to a speech voice, and that speech depends
 * on the voice setting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/Kelvaro2AppDelegate.h"
#include "core/KVDefaults.h"
#include "core/KVHelper.h"
#include "logging/BreakTimer.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/BackgroundTasks.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/TestEnvironment.h"

using ::testing::ElementsAre;

namespace {

// A rest timer on a virtual clock with an active application and its delegate, notifications
// allowed; records the timer's notifications as "Start 90", "Change 89", "Stop 0".
class BreakTimerTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // Virtual time starts from the real current time, so stored dates stay realistic while
        // only the test moves the clock.
        platform::Clock::useVirtualTime(platform::Clock::now());
        platform::Application::shared().reset();
        platform::Application::shared().enterForeground();
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        platform::Application::shared().setDelegate(delegate_);
        notifications().setAuthorizationStatus(platform::NotificationAuthorizationStatus::Authorized);
        for (const char* name : {"BreakTimerDidStartNotification", "BreakTimerDidChangeNotification",
                                 "BreakTimerDidStopNotification"}) {
            observations_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, [this](const platform::Notification& note) {
                    // For "BreakTimerDidStartNotification" (30 characters), skipping the 13 of
                    // "BreakTimerDid" and the final 12 of "Notification" leaves 30 − 25 = 5
                    // characters, "Start".
                    posted_.push_back(note.name.substr(13, note.name.size() - 25) + " " +
                                      std::to_string(note.userInfo.at("BreakTimerValue").integerValue()));
                }));
        }
    }
    // The observations are dropped first, so no callback writes into posted_ while the fixture is
    // torn down. Real time is restored before the installation's own teardown.
    void TearDown() override {
        observations_.clear();
        platform::Application::shared().reset();
        delegate_.reset();
        platform::Clock::useRealTime();
        FreshInstallation::TearDown();
    }
    static platform::UserNotificationCenter& notifications() {
        return platform::UserNotificationCenter::currentNotificationCenter();
    }
    void advance(double seconds) {
        // Each 0.1 s step is followed by a drained loop, so every tick fires at its own virtual
        // time. The 1e-9 slack stops rounding from adding a step: for advance(1), ten additions
        // give 0.9999999999999999, which without the slack would still be below 1 and cause an
        // eleventh step.
        for (double passed = 0; passed < seconds - 1e-9; passed += 0.1) {
            platform::Clock::advance(0.1);
            platform::RunLoop::main().runUntilIdle();
        }
    }
    // A rest as set logging starts one: the group keys first, then the timer.
    void startRest(BreakTimer& timer, long seconds, double startedSecondsAgo = 0) {
        auto& group = KVDefaults::group();
        // startedSecondsAgo puts the start in the past, and the countdown ends at start + seconds.
        // For example, 60 s started 20 s ago ends 40 s from now.
        const auto start = platform::Clock::now().addingSeconds(-startedSecondsAgo);
        group.setObject("WKbreakTimerStartDate", platform::Value(start));
        group.setBool("WKbreakTimerRunning", true);
        group.setInteger("TimerSeconds", seconds);
        timer.setCountDownToDate(start.addingSeconds(double(seconds)));
        timer.start();
    }

    // Starts the rest and answers the background task that the start began.
    platform::BackgroundTaskIdentifier startRestWithTask(BreakTimer& timer, long seconds) {
        // The task ids open before the start are collected, so the task the start began is found
        // as the difference.
        const auto before = openTaskIds();
        startRest(timer, seconds);
        std::vector<platform::BackgroundTaskIdentifier> begun;
        for (const auto identifier : openTaskIds()) {
            if (!before.contains(identifier)) {
                begun.push_back(identifier);
            }
        }
        EXPECT_EQ(begun.size(), 1u) << "a start begins one task";
        // invalid is answered only when no task began, after the expectation above has already
        // failed.
        return begun.empty() ? platform::BackgroundTasks::invalid : begun.front();
    }
    static bool isOpen(platform::BackgroundTaskIdentifier task) { return openTaskIds().contains(task); }
    static std::set<platform::BackgroundTaskIdentifier> openTaskIds() {
        std::set<platform::BackgroundTaskIdentifier> identifiers;
        for (const auto& task : platform::BackgroundTasks::openTasks()) {
            identifiers.insert(task.identifier);
        }
        return identifiers;
    }

    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
    std::vector<platform::ObservationToken> observations_;
    std::vector<std::string> posted_;
};

// The counts are read at 0.4, 0.6, 89.4 and 89.6 seconds into a 90 s rest. At 89.4 s the timer is
// still active. At 89.6 s it has stopped, posted 0, cleared both keys, made one sound and ended
// its task.
TEST_F(BreakTimerTest, ARestCountsDownInTenthsAndEndsWithTheBeepAndClearedKeys) {
    BreakTimer timer;
    const auto task = startRestWithTask(timer, 90);
    EXPECT_TRUE(timer.isActive());
    EXPECT_THAT(notifications().pendingNotifications(), ::testing::SizeIs(1));
    EXPECT_TRUE(isOpen(task));
    advance(0.4);
    EXPECT_EQ(posted_.front(), "Start 90");
    EXPECT_EQ(posted_.back(), "Change 90");
    advance(0.2);
    EXPECT_EQ(posted_.back(), "Change 89");
    advance(88.8);
    EXPECT_TRUE(timer.isActive());
    advance(0.2);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(posted_.back(), "Change 0");
    EXPECT_FALSE(KVDefaults::group().dateForKey("WKbreakTimerStartDate"));
    EXPECT_FALSE(KVDefaults::group().boolForKey("WKbreakTimerRunning"));
    EXPECT_THAT(platform::DeviceOutputs::ofKind("sound"), ::testing::SizeIs(1));
    EXPECT_FALSE(isOpen(task)) << "the rest that ended by itself ended its background task";

    // Stopping a timer that is already idle still posts Stop but leaves the pending notification
    // in place.
    timer.stop();
    EXPECT_EQ(posted_.back(), "Stop 0");
    EXPECT_THAT(notifications().pendingNotifications(), ::testing::SizeIs(1))
        << "an idle stop removes nothing";
}

TEST_F(BreakTimerTest, StoppingARunningRestRemovesItsNotificationAndEndsTheBackgroundTask) {
    BreakTimer timer;
    const auto task = startRestWithTask(timer, 60);
    advance(1);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(notifications().pendingNotifications().empty());
    EXPECT_FALSE(isOpen(task));
}

// In each case the platform expires the task before the rest ends, and the number of unbalanced
// ends must not change. The third ending does nothing, so the timer's destruction at the end of
// the block is what ends the rest.
TEST_F(BreakTimerTest, ATaskThePlatformExpiredIsEndedOnceWhicheverWayTheRestEnds) {
    const std::vector<std::pair<std::string, std::function<void(BreakTimer&)>>> endings = {
        {"by itself", [this](BreakTimer&) { advance(31); }},
        {"by a stop", [](BreakTimer& timer) { timer.stop(); }},
        {"with its timer", [](BreakTimer&) {}},
    };
    for (const auto& [name, end] : endings) {
        // The count is read again for each case, so each ending is measured on its own.
        const auto unbalanced = platform::BackgroundTasks::unbalancedEnds();
        {
            BreakTimer timer;
            const auto task = startRestWithTask(timer, 30);
            platform::BackgroundTasks::expireAll();
            platform::RunLoop::main().runUntilIdle();
            EXPECT_FALSE(isOpen(task)) << name;
            end(timer);
        }
        EXPECT_EQ(platform::BackgroundTasks::unbalancedEnds(), unbalanced) << name;
    }
}

// Destroying the timer during a rest closes the task the rest began.
TEST_F(BreakTimerTest, ATimerThatGoesAwayDuringARestEndsItsTask) {
    platform::BackgroundTaskIdentifier task = platform::BackgroundTasks::invalid;
    {
        BreakTimer timer;
        task = startRestWithTask(timer, 30);
    }
    EXPECT_FALSE(isOpen(task));
}

// A 60 s rest started 20 s ago gets its notification about 40 s from now. A start 90 s ago with a
// 60 s length lies 30 s in the past, so the delegate schedules nothing. With no start stored at
// all, the delegate stores a start itself and schedules one notification.
TEST_F(BreakTimerTest, TheEndNotificationFiresAtStartPlusLengthAndNotWhenThatHasPassed) {
    BreakTimer watchRest;
    startRest(watchRest, 60, 20);
    auto pending = notifications().pendingNotifications();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_NEAR(pending[0].fireDate.secondsSince(platform::Clock::now()), 40, 0.01);
    EXPECT_EQ(pending[0].request.content.body, "Timer Done");
    EXPECT_EQ(pending[0].request.content.soundName, "beepbeep3.m4a");
    EXPECT_EQ(pending[0].request.content.categoryIdentifier, "timerCategory");
    watchRest.stop();

    KVDefaults::group().setObject("WKbreakTimerStartDate",
                                  platform::Value(platform::Clock::now().addingSeconds(-90)));
    KVDefaults::group().setInteger("TimerSeconds", 60);
    delegate_->scheduleLocalNotification();
    EXPECT_TRUE(notifications().pendingNotifications().empty());

    KVDefaults::group().removeObjectForKey("WKbreakTimerStartDate");
    delegate_->scheduleLocalNotification();
    EXPECT_TRUE(KVDefaults::group().dateForKey("WKbreakTimerStartDate")) << "the start is stored now";
    EXPECT_THAT(notifications().pendingNotifications(), ::testing::SizeIs(1));
}

// Going by these cases: "en" keeps the country for AU but falls back to en-US for DE, "en-GB" also
// maps to en-US, and "nl" gets en-US.
TEST(KVHelperVoice, LanguagesMapToTheirVoices) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"en", "AU", "en-AU"}, {"en", "DE", "en-US"},      {"en-GB", "GB", "en-US"}, {"de", "US", "de-DE"},
        {"pt", "PT", "pt-BR"}, {"zh-Hant", "TW", "zh-TW"}, {"zh", "CN", "zh-CN"},    {"nl", "NL", "en-US"}};
    for (const auto& [language, country, voice] : cases) {
        EXPECT_EQ(KVHelper::voiceLanguage(language, country), voice) << language << " " << country;
    }
}

// Speech is recorded as a device output only after voiceSettings is set to true.
TEST_F(BreakTimerTest, SpeechOnlyWithTheVoiceSetting) {
    KVHelper::speakText("Rest is over");
    EXPECT_TRUE(platform::DeviceOutputs::ofKind("speech").empty());
    KVDefaults::group().setBool("voiceSettings", true);
    KVHelper::speakText("Rest is over");
    ASSERT_THAT(platform::DeviceOutputs::ofKind("speech"), ::testing::SizeIs(1));
    EXPECT_EQ(platform::DeviceOutputs::ofKind("speech")[0].details.at("text"), "Rest is over");
}

}  // namespace
