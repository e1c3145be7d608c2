/*
 * Checks that KVStyle's themes reach the shared UI appearances and bars already on screen. Each
 * test sets isDarkTheme in the user defaults and calls configureStyle for the appearances used by
 * bars made afterwards. configureStyleForViewController restyles the bars of an existing screen
 * and sets the status bar. The appearances and the application are shared state, so TearDown
 * resets them to their defaults for the next test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/KVStyle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewHeaderFooterView.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/ColorContrast.h"
#include "support/TestEnvironment.h"

namespace {

class KVStyleAppearanceTest : public FreshInstallation {
protected:
    void TearDown() override {
        // Resetting each appearance to a default-constructed value keeps one test's theme from
        // styling the bars of the next.
        platform::NavigationBar::appearance() = {};
        platform::TabBar::appearance() = {};
        platform::SegmentedControl::appearance() = {};
        platform::TableViewHeaderFooterView::appearance() = {};
        platform::Application::shared().reset();
        FreshInstallation::TearDown();
    }
};

TEST_F(KVStyleAppearanceTest, ThemeReachesNewBarsAndTheStatusBar) {
    platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", true);
    KVStyle::configureStyle();
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarContent::LightContent);
    EXPECT_EQ(platform::NavigationBar::appearance().titleColor, platform::Color::white(0.8));
    // The background is an image, so its colour is read from one pixel: white at 39/255, the dark
    // navigation bar colour.
    EXPECT_EQ(platform::NavigationBar::appearance().backgroundImage->pixelAt(0, 0),
              platform::Color::white(39.0 / 255));
    EXPECT_EQ(platform::TabBar::appearance().tintColor, KVStyle::orangeColor());
    EXPECT_EQ(platform::NavigationBar::appearance().translucent, false);
}

TEST_F(KVStyleAppearanceTest, StylingOneScreenRestylesItsExistingBars) {
    auto screen = std::make_shared<platform::ViewController>();
    auto stack = platform::NavigationController::create(screen);
    // With no screen and no theme key set, the status bar keeps its default style.
    KVStyle::configureStyleForViewController(nullptr);
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarContent::Default);
    platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", true);
    KVStyle::configureStyleForViewController(screen.get());
    // The stack's bar existed before the theme was switched, so only restyling the screen can have
    // given it the dark title colour.
    EXPECT_EQ(stack->navigationBar()->titleColor(), platform::Color::white(0.8));
    EXPECT_EQ(platform::Application::shared().statusBarStyle(), platform::StatusBarContent::LightContent);
}

// Bars on screen when the theme changes show their titles in the new theme's colour, whether the
// screen restyles its own bar or not.
TEST_F(KVStyleAppearanceTest, TitlesOfBarsAlreadyShownTakeTheNewTheme) {
    for (const bool restyledByTheScreen : {true, false}) {
        SCOPED_TRACE(restyledByTheScreen ? "restyled by the screen" : "appearance only");
        platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", false);
        KVStyle::configureStyle();
        auto screen = std::make_shared<platform::ViewController>();
        screen->setTitle("Logs");
        auto window = platform::Window::create();
        window->setRootViewController(platform::NavigationController::create(screen));
        window->makeKeyAndVisible();
        platform::UITestDriver driver(window);
        platform::RunLoop::main().runUntilIdle();
        // Reads the title's text colour from the driver's snapshot of the "Logs" text. value()
        // throws if that text is not on screen.
        const auto titleColor = [&driver] { return driver.findText("Logs").value().value("textColor", ""); };
        // The normal theme's title grey of 0.4 is checked first, so the later 0.8 proves the
        // colour really changed.
        ASSERT_EQ(titleColor(), platform::SnapshotFormat::color(platform::Color::white(0.4)));

        platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", true);
        KVStyle::configureStyle();
        if (restyledByTheScreen) {
            KVStyle::configureStyleForViewController(screen.get());
        }
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(titleColor(), platform::SnapshotFormat::color(platform::Color::white(0.8)));
    }
}

// Texts the dark theme drew too faint to be read reach the contrast a text needs there; the
// normal theme keeps its colours.
TEST_F(KVStyleAppearanceTest, DarkThemeTextsCanBeReadOnTheirGrounds) {
    struct Case {
        const char* text;
        platform::Color colour;
        platform::Color ground;
    };
    auto selectedSegment = [] {
        // An empty result means the control keeps its default selected-title colour.
        return platform::SegmentedControl({"Image", "Muscle"}).selectedTitleColor();
    };
    auto groupedHeader = [] {
        return platform::TableViewHeaderFooterView("General Information", true, true)
            .textLabel()
            ->textColor();
    };
    platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", true);
    KVStyle::configureStyle();
    const std::vector<Case> cases = {
        {"the Settings section header", KVStyle::sectionHeaderTextColor(), KVStyle::headerBackgroundColor()},
        {"the selected segment", selectedSegment().value_or(platform::Color::white(1)),
         KVStyle::segmentControlTintColor()},
        {"a grouped table's section header", groupedHeader(), KVStyle::tableViewBackgroundColor()},
    };
    for (const Case& c : cases) {
        // 4.5 to 1 is the WCAG minimum contrast for normal-size text.
        EXPECT_GE(contrast(c.colour, c.ground), 4.5) << c.text;
    }

    platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", false);
    KVStyle::configureStyle();
    EXPECT_EQ(KVStyle::sectionHeaderTextColor(), platform::Color::darkGray());
    // In the normal theme the control sets no colour of its own, so the selected title stays white
    // on the tint.
    EXPECT_EQ(selectedSegment(), std::nullopt) << "white on the tint";
    EXPECT_EQ(groupedHeader(), platform::Color::rgb(0.43, 0.43, 0.45));
}

// The bars' shadow lines are the theme's shadow images, on bars made after the theme was applied
// and on the bars of a screen restyled after a change.
TEST_F(KVStyleAppearanceTest, BarsDrawTheThemesShadowImages) {
    const auto shadowOf = [](platform::View& bar) {
        // Compares the shadow image's src field of each snapshot, which names the image drawn.
        return bar.snapshotTree()["shadowImage"].value("src", "");
    };
    const auto source = [](const platform::Image& image) {
        return platform::SnapshotFormat::image(image)["src"].get<std::string>();
    };
    auto screen = std::make_shared<platform::ViewController>();
    auto stack = platform::NavigationController::create(screen);
    auto tabs = platform::TabBarController::create();
    tabs->setViewControllers({stack});
    std::vector<std::string> shownNavigationShadows;
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark theme" : "normal theme");
        platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", dark);
        KVStyle::configureStyle();
        KVStyle::configureStyleForViewController(screen.get());
        const std::string navigationShadow = source(KVStyle::navigationBarShadowImage());
        const std::string tabShadow = source(KVStyle::tabBarShadowImage());
        // New bars take the shadow from the appearances, and existing bars take it from the
        // restyled screen. All four must match the theme's images.
        EXPECT_EQ(shadowOf(*platform::NavigationBar::create()), navigationShadow);
        EXPECT_EQ(shadowOf(*platform::TabBar::create()), tabShadow);
        EXPECT_EQ(shadowOf(*stack->navigationBar()), navigationShadow);
        EXPECT_EQ(shadowOf(*tabs->tabBar()), tabShadow);
        shownNavigationShadows.push_back(navigationShadow);
    }
    // The two themes' navigation shadows must differ; otherwise the checks above would pass even
    // if the theme were never applied.
    EXPECT_NE(shownNavigationShadows[0], shownNavigationShadows[1]);
}

}  // namespace
