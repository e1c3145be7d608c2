#include <gtest/gtest.h>

#include "core/KVStyle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"
#include "support/TestEnvironment.h"

namespace {

class KVStyleAppearanceTest : public FreshInstallation {
protected:
    void TearDown() override {
        platform::NavigationBar::appearance() = {};
        platform::TabBar::appearance() = {};
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }
};

TEST_F(KVStyleAppearanceTest, ThemeReachesNewBarsAndTheStatusBar) {
    platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", true);
    KVStyle::configureStyle();
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarContent::LightContent);
    EXPECT_EQ(platform::NavigationBar::appearance().titleColor, platform::Color::white(0.8));
    EXPECT_EQ(platform::NavigationBar::appearance().backgroundImage->pixelAt(0, 0),
              platform::Color::white(39.0 / 255));
    EXPECT_EQ(platform::TabBar::appearance().tintColor, KVStyle::orangeColor());
    EXPECT_EQ(platform::NavigationBar::appearance().translucent, false);
}

TEST_F(KVStyleAppearanceTest, StylingOneScreenRestylesItsExistingBars) {
    auto screen = std::make_shared<platform::ViewController>();
    auto stack = platform::NavigationController::create(screen);
    KVStyle::configureStyleForViewController(nullptr);
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarContent::Default);
    platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", true);
    KVStyle::configureStyleForViewController(screen.get());
    EXPECT_EQ(stack->navigationBar()->titleColor(), platform::Color::white(0.8));
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarContent::LightContent);
}

}  // namespace
