/*
 * Checks that a rate prompt asks only after both the day count and the use count are reached, and
 * that accepting it opens the store page once and stops further prompts. The application is reset
 * around each test, and the store callback is counted.
 */
#include <gtest/gtest.h>

#include "platform/components/RatePrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

namespace {

class RatePromptTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        platform::Application::shared().reset();
        window_ = platform::Application::shared().window();
        window_->setRootViewController(std::make_shared<platform::ViewController>());
        window_->makeKeyAndVisible();
        // Requires a year and three uses before prompting.
        prompt_.daysUntilPrompt = 365;
        prompt_.usesUntilPrompt = 3;
        prompt_.openStorePage = [this] { ++storeOpened_; };
    }
    void TearDown() override {
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }
    bool alertShown() const {
        return std::dynamic_pointer_cast<platform::AlertController>(window_->topViewController()) != nullptr;
    }

    platform::RatePrompt prompt_;
    std::shared_ptr<platform::Window> window_;
    int storeOpened_ = 0;
};

TEST_F(RatePromptTest, AsksOnlyAfterTheDaysAndUsesAndOpensTheStoreOnce) {
    prompt_.appLaunched();
    prompt_.appEnteredForeground();
    prompt_.appEnteredForeground();
    // A launch and two foregrounds make three uses, but no day has passed, so no alert appears.
    EXPECT_EQ(prompt_.useCount(), 3);
    EXPECT_FALSE(alertShown());

    // Advances 365 days of 86400 seconds each.
    platform::Clock::advance(365 * 86400.0);
    prompt_.appEnteredForeground();
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(alertShown());
    platform::UITestDriver driver(window_);
    ASSERT_TRUE(driver.alertActionTitled("Rate Now"));
    EXPECT_EQ(storeOpened_, 1);
    // After rating, a further foreground neither prompts again nor makes the prompt due.
    prompt_.appEnteredForeground();
    EXPECT_FALSE(prompt_.isDue());
}

}  // namespace
