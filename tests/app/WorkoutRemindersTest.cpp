/*
 * Checks that the delegate's weekly workout reminders are scheduled and removed through the user
 * notification center only while notifications are authorized, and that removing them leaves other
 * pending requests alone. Both the setup and the removal act in the answer to a settings request,
 * so each call is followed by waitForSettingsAnswers before pending maps each identifier to the
 * seconds until it fires.
 */
#include <gtest/gtest.h>

#include <future>
#include <map>

#include "app/Kelvaro2AppDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "support/TestEnvironment.h"

namespace {

// Seconds in a week: 7 × 24 × 3600.
constexpr double kWeek = 604800;

class WorkoutRemindersTest : public FreshInstallation {
protected:
    void SetUp() override {
        // Each test gets a reset application with a new delegate set on it before any reminder
        // call.
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        platform::Application::shared().setDelegate(delegate_);
    }
    void TearDown() override {
        platform::Application::shared().reset();
        delegate_.reset();
        FreshInstallation::TearDown();
    }
    static platform::UserNotificationCenter& center() {
        return platform::UserNotificationCenter::currentNotificationCenter();
    }
    // The reminders are added and removed in the answer to a settings request; the answers come in
    // order, so one more answer means those before it have run.
    static void waitForSettingsAnswers() {
        // The promise is set from the answer and waited on here, so this returns only after the
        // center has answered.
        std::promise<void> answered;
        center().getNotificationSettings(
            [&answered](platform::NotificationSettings) { answered.set_value(); });
        answered.get_future().wait();
    }
    // Seconds from now to each pending notification, by identifier.
    static std::map<std::string, double> pending() {
        std::map<std::string, double> found;
        for (const auto& notification : center().pendingNotifications()) {
            // Positive for a request that fires later; the map keeps one entry per identifier.
            found[notification.request.identifier] =
                notification.fireDate.secondsSince(platform::Clock::now());
        }
        return found;
    }

    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
};

TEST_F(WorkoutRemindersTest, TenWeeklyRemindersComeAndGoOnlyWithPermission) {
    delegate_->setupLocalNotificationReminder();
    waitForSettingsAnswers();
    EXPECT_TRUE(pending().empty()) << "nothing without permission";

    center().setAuthorizationStatus(platform::NotificationAuthorizationStatus::Authorized);
    // A request not made by the delegate, named rest, is added so the removal at the end can show
    // it takes only the reminders.
    center().addNotificationRequest({"rest", {}, platform::NotificationTrigger::timeInterval(60, false)});
    delegate_->setupLocalNotificationReminder();
    waitForSettingsAnswers();
    auto reminders = pending();
    // Ten reminders plus rest.
    ASSERT_EQ(reminders.size(), 11u);
    for (int week = 1; week <= 10; ++week) {
        // workoutReminderN fires N weeks from now, within a minute: workoutReminder3 at about
        // 1814400 seconds.
        EXPECT_NEAR(reminders["workoutReminder" + std::to_string(week)], week * kWeek, 60) << week;
    }
    for (const auto& notification : center().pendingNotifications()) {
        if (notification.request.identifier != "rest") {
            EXPECT_EQ(notification.request.content.body, "Never give up!");
        }
    }

    center().setAuthorizationStatus(platform::NotificationAuthorizationStatus::Denied);
    // With permission withdrawn the removal does nothing, so all eleven stay.
    delegate_->removeLocalNotificationReminder();
    waitForSettingsAnswers();
    EXPECT_EQ(pending().size(), 11u) << "without permission nothing is removed";

    center().setAuthorizationStatus(platform::NotificationAuthorizationStatus::Authorized);
    delegate_->removeLocalNotificationReminder();
    waitForSettingsAnswers();
    reminders = pending();
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_TRUE(reminders.contains("rest")) << "only the reminders go";
}

}  // namespace
