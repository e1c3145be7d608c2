/*
 * Drives the notification centre against a clock and main run loop that the tests control, and
 * checks authorisation, scheduling, replacement, removal and persistence. A request is added
 * through a completion that runs on the main run loop, so every step drains that loop before it
 * checks anything. Time moves only through Clock::advance. Whether a due request becomes a banner
 * depends on the shared Application being in the background. The centre's state lives under the
 * data directory and is read back when activate() is called.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/TestEnvironment.h"

namespace {

using platform::Clock;
using platform::DeviceOutputs;
using platform::NotificationAuthorizationStatus;
using platform::NotificationRequest;
using platform::NotificationTrigger;
using platform::UserNotificationCenter;

class UserNotificationCenterTest : public FreshInstallation {
protected:
    // The Application is reset first so that no foreground or background state carries over from
    // another test, and the centre is activated last so that it reads this installation's empty
    // state.
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
        DeviceOutputs::clear();
        center().activate();
    }

    static UserNotificationCenter& center() { return UserNotificationCenter::currentNotificationCenter(); }

    // Builds a request with an empty title, the body "Timer Done", a bundled sound and a category,
    // set to fire once after the given number of seconds.
    static NotificationRequest restEnd(const std::string& identifier, double seconds) {
        return {identifier,
                {"", "Timer Done", "beepbeep3.m4a", "timerCategory"},
                NotificationTrigger::timeInterval(seconds, false)};
    }

    // The error starts out non-empty, so a completion that never runs counts as a failure. A
    // success leaves nullopt. The run loop has to be drained because the completion is queued on
    // it and does not run inside addNotificationRequest.
    static std::optional<std::string> add(const NotificationRequest& request) {
        std::optional<std::string> error = "no answer";
        center().addNotificationRequest(request,
                                        [&error](std::optional<std::string> answer) { error = answer; });
        platform::RunLoop::main().runUntilIdle();
        return error;
    }

    // The clock moves first and the run loop is drained afterwards, so that any trigger now due
    // fires before the caller checks.
    static void pass(double seconds) {
        Clock::advance(seconds);
        platform::RunLoop::main().runUntilIdle();
    }

    // Sets the status directly and skips the prompt, so that a test can schedule requests without
    // answering one.
    static void allow() { center().setAuthorizationStatus(NotificationAuthorizationStatus::Authorized); }
};

TEST_F(UserNotificationCenterTest, AuthorisationIsAskedOnceAndItsAnswerKept) {
    std::optional<bool> first;
    std::optional<bool> second;
    // Both requests are made before any answer arrives and they share a single waiting prompt.
    // Neither completion runs until that prompt is answered.
    center().requestAuthorizationWithOptions(platform::kNotificationAlert | platform::kNotificationSound,
                                             [&first](bool granted, auto) { first = granted; });
    center().requestAuthorizationWithOptions(platform::kNotificationAlert,
                                             [&second](bool granted, auto) { second = granted; });
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(center().isAuthorizationRequestWaiting());
    EXPECT_FALSE(first);

    ASSERT_TRUE(center().answerAuthorizationRequest(true));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    // Only one prompt was waiting, so a second answer finds nothing to answer and returns false.
    EXPECT_FALSE(center().answerAuthorizationRequest(false));

    std::optional<bool> later;
    // Once an answer is kept, a new request is completed from it with no prompt: nothing is
    // waiting and later becomes true.
    center().requestAuthorizationWithOptions(platform::kNotificationAlert,
                                             [&later](bool granted, auto) { later = granted; });
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(center().isAuthorizationRequestWaiting());
    EXPECT_EQ(later, true);
    std::optional<NotificationAuthorizationStatus> status;
    center().getNotificationSettings(
        [&status](platform::NotificationSettings settings) { status = settings.authorizationStatus; });
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(status, NotificationAuthorizationStatus::Authorized);
}

TEST_F(UserNotificationCenterTest, WithoutAuthorisationARequestFailsAndNothingIsScheduled) {
    // A status that is still undetermined fails the request just as Denied does, and neither
    // attempt leaves a pending request behind.
    EXPECT_TRUE(add(restEnd("a", 60)));
    center().setAuthorizationStatus(NotificationAuthorizationStatus::Denied);
    EXPECT_TRUE(add(restEnd("a", 60)));
    EXPECT_TRUE(center().pendingNotifications().empty());
}

TEST_F(UserNotificationCenterTest, InTheBackgroundADueRequestShowsAsABannerWithItsSound) {
    allow();
    platform::Application::shared().enterBackground();
    ASSERT_EQ(add(restEnd("rest", 90)), std::nullopt);
    ASSERT_EQ(center().pendingNotifications().size(), 1u);
    // The fire date is fixed when the request is added: the clock's reading at that moment plus 90
    // seconds.
    EXPECT_EQ(center().pendingNotifications()[0].fireDate, Clock::now().addingSeconds(90));

    // After 89.5 seconds nothing has fired. The next 0.5 seconds reaches exactly 90 and the banner
    // appears, so a request fires as soon as its fire date is reached.
    pass(89.5);
    EXPECT_TRUE(DeviceOutputs::ofKind("banner").empty());
    pass(0.5);
    const auto banners = DeviceOutputs::ofKind("banner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].details.at("body"), "Timer Done");
    EXPECT_EQ(banners[0].details.at("sound"), "beepbeep3.m4a");
    EXPECT_TRUE(center().pendingNotifications().empty());
    ASSERT_EQ(center().deliveredNotifications().size(), 1u);
    EXPECT_EQ(center().deliveredNotifications()[0].request.identifier, "rest");

    // Removing an identifier that was never delivered leaves the delivered "rest" in place.
    center().removeDeliveredNotificationsWithIdentifiers({"other"});
    EXPECT_EQ(center().deliveredNotifications().size(), 1u);
    center().removeAllDeliveredNotifications();
    EXPECT_TRUE(center().deliveredNotifications().empty());
}

// In the foreground a due request is simply dropped. It shows no banner and appears in neither the
// pending nor the delivered list.
TEST_F(UserNotificationCenterTest, WhileActiveADueRequestIsNeitherPresentedNorKept) {
    allow();
    platform::Application::shared().enterForeground();
    add(restEnd("rest", 30));
    pass(30);
    EXPECT_TRUE(DeviceOutputs::ofKind("banner").empty());
    EXPECT_TRUE(center().pendingNotifications().empty());
    EXPECT_TRUE(center().deliveredNotifications().empty());
}

TEST_F(UserNotificationCenterTest, ARequestIsReplacedByItsIdentifierAndRemovedRequestsNeverFire) {
    allow();
    platform::Application::shared().enterBackground();
    add(restEnd("rest", 30));
    // Adding the same identifier again replaces the 30-second "rest" with a 120-second one, which
    // leaves three requests pending. At 60 seconds only the reminders due at 40 and 50 have fired.
    add(restEnd("rest", 120));
    add(restEnd("workoutReminder1", 40));
    add(restEnd("workoutReminder2", 50));
    ASSERT_EQ(center().pendingNotifications().size(), 3u);
    pass(60);
    EXPECT_EQ(DeviceOutputs::ofKind("banner").size(), 2u);

    center().removePendingNotificationRequestsWithIdentifiers({"rest"});
    add(restEnd("later", 100));
    // The "later" request is added only so that removing everything has something more than the
    // one leftover to clear. After 200 more seconds the banner count is still 2.
    center().removeAllPendingNotificationRequests();
    pass(200);
    EXPECT_EQ(DeviceOutputs::ofKind("banner").size(), 2u);
    EXPECT_TRUE(center().pendingNotifications().empty());
}

TEST_F(UserNotificationCenterTest, DateAndRepeatingTriggersFollowTheClock) {
    allow();
    platform::Application::shared().enterBackground();
    // The date trigger is due in an hour and the repeating trigger in a week. After 3600 s only
    // the date has fired (1). At 604800 s the weekly one fires (2) and again a week later (3), and
    // it stays pending because it repeats.
    add({"date",
         {"", "At noon", std::nullopt, ""},
         NotificationTrigger::date(Clock::now().addingSeconds(3600))});
    add({"weekly", {"", "Again", "default", ""}, NotificationTrigger::timeInterval(604800, true)});
    pass(3600);
    EXPECT_EQ(DeviceOutputs::ofKind("banner").size(), 1u);
    pass(604800 - 3600);
    pass(604800);
    EXPECT_EQ(DeviceOutputs::ofKind("banner").size(), 3u);
    ASSERT_EQ(center().pendingNotifications().size(), 1u);
    EXPECT_EQ(center().pendingNotifications()[0].request.identifier, "weekly");

    // A zero interval is refused, and so is a repeating interval of 30 seconds, while a repeating
    // week is accepted above.
    EXPECT_THROW(NotificationTrigger::timeInterval(0, false), std::invalid_argument);
    EXPECT_THROW(NotificationTrigger::timeInterval(30, true), std::invalid_argument);
}

TEST_F(UserNotificationCenterTest, ARestartFindsItsStateAndDeliversWhatCameDueMeanwhile) {
    allow();
    // The category and its action are saved here, before the directory changes, so that their
    // return after the switch back shows they were persisted.
    center().setNotificationCategories({{"timerCategory", {{"firstButtonAction", "Workout", true}}}});
    add(restEnd("rest", 60));

    const auto home = dataDirectory();
    // Activating from an empty directory shows an undetermined state with no requests. The 120
    // seconds that pass there fire nothing, because "rest" belongs to the other directory.
    platform::FileLocations::setDataDirectory(home / "elsewhere");
    center().activate();
    EXPECT_TRUE(center().pendingNotifications().empty());
    EXPECT_EQ(center().authorizationStatus(), NotificationAuthorizationStatus::NotDetermined);
    pass(120);
    EXPECT_TRUE(DeviceOutputs::ofKind("banner").empty());

    platform::FileLocations::setDataDirectory(home);
    // The background is entered before activation, so that the request which became due while the
    // directory was away is delivered as a banner when the run loop next drains.
    platform::Application::shared().enterBackground();
    center().activate();
    EXPECT_EQ(center().authorizationStatus(), NotificationAuthorizationStatus::Authorized);
    ASSERT_EQ(center().notificationCategories().size(), 1u);
    EXPECT_EQ(center().notificationCategories()[0].actions[0].identifier, "firstButtonAction");
    EXPECT_TRUE(center().notificationCategories()[0].actions[0].foreground);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(DeviceOutputs::ofKind("banner").size(), 1u);
    EXPECT_EQ(center().deliveredNotifications().size(), 1u);
}

}  // namespace
