#include <gtest/gtest.h>

#include "app/KVStandInViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

namespace {

// A stand-in reached the ways the screens reach one: presented alone, presented as the first screen
// of a navigation controller, pushed. Each must leave a way back to the screen below.
class StandInTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
        window_ = platform::Application::shared().window();
        window_->makeKeyAndVisible();
        root_ = platform::NavigationController::create();
        root_->setViewControllers({std::make_shared<platform::ViewController>()}, false);
        window_->setRootViewController(root_);
        driver_ = std::make_unique<platform::UITestDriver>(window_);
        settle();
    }
    // The driver, window and root are dropped before the shared application is reset, so no test
    // keeps references into the next one.
    void TearDown() override {
        driver_.reset();
        window_.reset();
        root_.reset();
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }
    // Presenting, dismissing and pushing finish on the main run loop; a check made before it is
    // idle would still see the screens from before the change.
    static void settle() { platform::RunLoop::main().runUntilIdle(); }
    static std::shared_ptr<KVStandInViewController> standIn() {
        return std::make_shared<KVStandInViewController>(platform::TableViewStyle::Grouped, "Graph", "Graph");
    }
    // A failed tap stops the test and prints the driver's reason for the failure.
    void tap(platform::ViewId id) {
        ASSERT_TRUE(driver_->tap(id)) << driver_->lastResult().reason;
        settle();
    }

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::NavigationController> root_;
    std::unique_ptr<platform::UITestDriver> driver_;
};

TEST_F(StandInTest, PresentedAloneItClosesByTheButtonAboveItsTable) {
    auto screen = standIn();
    root_->presentViewController(screen, false);
    settle();
    ASSERT_TRUE(screen->closeButton);
    EXPECT_FALSE(screen->closeItem);
    tap(screen->closeButton->id());
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(StandInTest, PresentedInANavigationControllerItClosesFromTheBar) {
    auto screen = standIn();
    auto navigation = platform::NavigationController::create();
    navigation->setViewControllers({screen}, false);
    root_->presentViewController(navigation, false);
    settle();
    ASSERT_TRUE(screen->closeItem);
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), screen->closeItem);
    EXPECT_FALSE(screen->closeButton);
    tap(screen->closeItem->view()->id());
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(StandInTest, PushedItKeepsTheBackButtonAndAddsNoClose) {
    auto screen = standIn();
    root_->pushViewController(screen, false);
    settle();
    EXPECT_FALSE(screen->closeButton);
    EXPECT_FALSE(screen->closeItem);
    ASSERT_TRUE(driver_->back()) << driver_->lastResult().reason;
    settle();
    EXPECT_EQ(root_->viewControllers().size(), 1u);
}

}  // namespace
