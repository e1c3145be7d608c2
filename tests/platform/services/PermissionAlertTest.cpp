/*
 * Checks that permission requests appear as alerts presented over the application's screen and
 * that an answer settles the waiting requests. Before each test the shared application is reset,
 * its window gets a plain root screen and the notification center is activated. The application is
 * reset again in TearDown. Both helpers drain the main run loop before they look, so that any
 * presentation queued by a request or a tap has already happened.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/services/HealthStore.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

namespace {

class PermissionAlertTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
        platform::Application::shared().window()->setRootViewController(
            std::make_shared<platform::ViewController>());
        platform::UserNotificationCenter::currentNotificationCenter().activate();
    }

    void TearDown() override {
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }

    static std::shared_ptr<platform::AlertController> shownAlert() {
        // Drains the main run loop before reading the top screen. A null result means the top
        // screen is not an alert, which is how the tests check that an alert has gone.
        platform::RunLoop::main().runUntilIdle();
        return std::dynamic_pointer_cast<platform::AlertController>(
            platform::Application::shared().window()->topViewController());
    }

    // The alerts presented over the screen, however deep.
    static int alertsShown() {
        platform::RunLoop::main().runUntilIdle();
        int alerts = 0;
        auto presented =
            platform::Application::shared().window()->rootViewController()->presentedViewController();
        // Follows the chain of presented screens from the root and counts only the alerts. For
        // example, root → alert → alert gives 2, so a second alert stacked over the first would be
        // caught.
        for (; presented; presented = presented->presentedViewController()) {
            alerts += std::dynamic_pointer_cast<platform::AlertController>(presented) ? 1 : 0;
        }
        return alerts;
    }
};

TEST_F(PermissionAlertTest, TheHealthSheetAsksOverTheScreenAndItsAnswerIsTheRequests) {
    const auto weight = platform::HealthObjectType::quantityTypeForIdentifier(
        platform::HealthQuantityTypeIdentifier::BodyMass);
    std::optional<bool> answer;
    // The answer stays empty until the callback runs, so the check below can tell a request that
    // was never answered from one that was refused.
    platform::HealthStore().requestAuthorization({weight}, {weight},
                                                 [&answer](bool success, auto) { answer = success; });
    const auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Health Access");
    EXPECT_NE(alert->message()->find("Write: Weight"), std::string::npos);
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Don't Allow");

    // Index 0 is "Don't Allow", so tapping index 1 picks the other of the two actions.
    ASSERT_TRUE(alert->userTapAction(1));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answer, true);
    EXPECT_EQ(platform::HealthStore().authorizationStatusForType(weight),
              platform::HealthAuthorizationStatus::SharingAuthorized);
    // The alert must be gone once the answer is in.
    EXPECT_FALSE(shownAlert());
}

TEST_F(PermissionAlertTest, HealthRequestsMadeAtOnceAreAskedOneAtATime) {
    const auto weight = platform::HealthObjectType::quantityTypeForIdentifier(
        platform::HealthQuantityTypeIdentifier::BodyMass);
    const auto workouts = platform::HealthObjectType::workoutType();
    std::optional<bool> first;
    std::optional<bool> second;
    std::optional<bool> third;
    platform::HealthStore().requestAuthorization({weight}, {weight},
                                                 [&first](bool success, auto) { first = success; });
    platform::HealthStore().requestAuthorization({weight}, {weight},
                                                 [&second](bool success, auto) { second = success; });
    platform::HealthStore().requestAuthorization({workouts}, {},
                                                 [&third](bool success, auto) { third = success; });
    // Three requests are made before the run loop turns, yet only one alert is stacked.
    EXPECT_EQ(alertsShown(), 1);

    // The answer settles the request that asked for the same type; the one it left open asks next.
    ASSERT_TRUE(shownAlert()->userTapAction(1));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(first, true);
    EXPECT_EQ(second, true);
    // The optional is still empty here: the workouts request has not been answered, which is
    // different from being refused.
    EXPECT_FALSE(third);
    ASSERT_EQ(alertsShown(), 1);
    EXPECT_NE(shownAlert()->message()->find("Write: Workouts"), std::string::npos);
    // Tapping index 0, "Don't Allow", answers the last open request with false and leaves nothing
    // pending.
    ASSERT_TRUE(shownAlert()->userTapAction(0));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(third, false);
    EXPECT_EQ(alertsShown(), 0);
    EXPECT_TRUE(platform::HealthStore::pendingAuthorizationRequests().empty());
}

TEST_F(PermissionAlertTest, AnAnswerFromThePanelTakesTheNotificationAlertAway) {
    auto& center = platform::UserNotificationCenter::currentNotificationCenter();
    std::optional<bool> granted;
    center.requestAuthorizationWithOptions(platform::kNotificationAlert,
                                           [&granted](bool allowed, auto) { granted = allowed; });
    ASSERT_TRUE(shownAlert());
    // Answers as the system panel would. No tap is made, and the alert still has to disappear.
    center.answerAuthorizationRequest(false);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(granted, false);
    EXPECT_EQ(center.authorizationStatus(), platform::NotificationAuthorizationStatus::Denied);
}

}  // namespace
