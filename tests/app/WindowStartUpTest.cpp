/*
 * Drives the whole start-up through the shared application object with a fresh
 * Kelvaro2AppDelegate, then checks what a launch produces: the tab order and its restoring from
 * kTabBarOrder and kWhichTab, the tablet's split views, a quick action given at launch, the
 * workout timer after a long stay in the background, and the window's orientation while a form
 * sheet is shown. Each test enters through the fixture's launch, and each call replaces the
 * delegate and resets the application, so a second call in one test is a relaunch that reads back
 * what the first run left in the defaults. The orientation tests set the device kind and the
 * sensor's orientation before launching.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Kelvaro2AppDelegate.h"
#include "app/LaunchViewController.h"
#include "app/TabBarViewController.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/SettingsChange.h"
#include "exercises/ExerciseListViewController.h"
#include "logging/WorkoutTimer.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/components/IntroView.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "support/CoreTestSupport.h"
#include "workouts/WorkoutViewController.h"

using ::testing::ElementsAre;

namespace {

// The whole start-up through the application object, as the host runs it.
class WindowStartUpTest : public DatabaseTest {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // Each test of this fixture, and of TurningDeviceTest built on it, runs as the edition
        // named by kVeldeBundleID.
        useEdition(KVConstants::kVeldeBundleID);
    }
    void TearDown() override {
        // The application object is shared across tests, so it is reset before the database is
        // torn down; launch resets it again at its own start.
        platform::Application::shared().reset();
        DatabaseTest::TearDown();
    }

    void launch(platform::LaunchOptions options = {}) {
        // A new delegate per launch: a second launch in one test finds what the first left in the
        // defaults and the database, not the first delegate's objects.
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        auto& application = platform::Application::shared();
        application.reset();
        application.setDelegate(delegate_);
        application.launch(options);
        // Right after launch the root is the launch screen; the tab controller takes its place
        // only after the loop below has run. Being an ASSERT inside a helper, a failure here ends
        // only this helper and the calling test goes on.
        ASSERT_TRUE(std::dynamic_pointer_cast<LaunchViewController>(window()->rootViewController()));
        // Advancing the clock by one second and running the main loop until idle lets the start-up
        // work that waits on time or on the loop finish before didFinishLaunching is checked.
        platform::Clock::advance(1.0);
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(delegate_->didFinishLaunching);
        // The driver is made after the loop settles, against the window as it stands once start-up
        // is done.
        driver_ = std::make_unique<platform::UITestDriver>(window());
    }
    static std::shared_ptr<platform::Window> window() { return platform::Application::shared().window(); }
    std::vector<std::string> tabTitles() const {
        std::vector<std::string> titles;
        for (const auto& tab : delegate_->tabController->viewControllers()) {
            // A tab with no title gives an empty string, so the list keeps one entry per tab in
            // its position.
            titles.push_back(tab->tabBarItem()->title().value_or(""));
        }
        return titles;
    }

    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
    std::unique_ptr<platform::UITestDriver> driver_;
};

TEST_F(WindowStartUpTest, PhoneShowsFiveTabsInOrderAndRemembersTheSelection) {
    launch();
    EXPECT_EQ(window()->rootViewController(), delegate_->tabController);
    EXPECT_THAT(tabTitles(), ElementsAre("Exercises", "Workouts", "Logs", "Body Stats", "Settings"));
    EXPECT_EQ(driver_->navigationTitle(), "Muscle Group");
    EXPECT_TRUE(platform::Application::shared().isIdleTimerDisabled());

    ASSERT_TRUE(delegate_->setupWelcomeController) << "the first start's wizard covers the tabs";
    delegate_->setupWelcomeController->welcomeView->skipButton()->sendActions(
        platform::ControlEvent::TouchUpInside);
    // Running the loop after the skip lets the wizard close before the tab bar is tapped.
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(driver_->tapTab(3));
    EXPECT_EQ(driver_->navigationTitle(), "Body Stats");
    // The selection is stored as the tab's index under kWhichTab as soon as it is tapped, before
    // any relaunch.
    EXPECT_EQ(KVDefaults::standard().integerForKey("kWhichTab"), 3);

    // A relaunch with the same defaults: the tab comes back from kWhichTab, and unlike the first
    // start the idle timer is left enabled.
    launch();
    EXPECT_EQ(delegate_->tabController->selectedIndex(), 3);
    EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
}

TEST_F(WindowStartUpTest, SavedTabOrderIsAppliedOnlyWhenEveryTabIsFound) {
    // Six names, one unknown: all five screens are found, so the order is applied with Nothing
    // dropped.
    KVDefaults::standard().setObject(
        "kTabBarOrder",
        platform::List{"SettingsViewController", "BodyViewController", "Nothing", "LogCalendarViewController",
                       "WorkoutViewController", "ExerciseViewController"});
    launch();
    EXPECT_THAT(tabTitles(), ElementsAre("Settings", "Body Stats", "Logs", "Workouts", "Exercises"));

    // ExerciseViewController is missing this time: with one tab not found the saved order is
    // ignored as a whole and the default order comes back, not a partial one.
    KVDefaults::standard().setObject("kTabBarOrder",
                                     platform::List{"SettingsViewController", "BodyViewController", "Nothing",
                                                    "LogCalendarViewController", "WorkoutViewController"});
    launch();
    EXPECT_THAT(tabTitles(), ElementsAre("Exercises", "Workouts", "Logs", "Body Stats", "Settings"));
}

TEST_F(WindowStartUpTest, RearrangedTabsAreSavedByScreenName) {
    launch();
    auto& tabs = *delegate_->tabController;
    // Moving the tab at 4 (Settings, last in the default order) to 0 and ending the customization
    // writes the new order under kTabBarOrder by screen class name, one entry per tab.
    tabs.beginCustomizingTabBar();
    tabs.moveCustomizedTab(4, 0);
    tabs.endCustomizingTabBar();
    const auto saved = KVDefaults::standard().arrayForKey("kTabBarOrder");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)[0].stringValue(), "SettingsViewController");
    EXPECT_EQ(saved->size(), 5u);
}

// The tabs stay as the person arranged them; that the order will not come back is told.
TEST_F(WindowStartUpTest, ARearrangementThatCannotBeWrittenIsToldAndTheStoredOrderStays) {
    const platform::List stored{"SettingsViewController", "BodyViewController", "LogCalendarViewController",
                                "WorkoutViewController", "ExerciseViewController"};
    KVDefaults::standard().setObject("kTabBarOrder", stored);
    launch();
    // The defaults refuse writes only from here, so the launch above could still apply the stored
    // order, Settings first; moving the tab at 4 (Exercises) to 0 gives the order checked next.
    makeUnwritable(KVDefaults::standard());
    auto& tabs = *delegate_->tabController;
    tabs.beginCustomizingTabBar();
    tabs.moveCustomizedTab(4, 0);
    tabs.endCustomizingTabBar();
    EXPECT_THAT(tabTitles(), ElementsAre("Exercises", "Settings", "Body Stats", "Logs", "Workouts"));
    // The failed write leaves the stored list as it was, and the status bar message tells that the
    // change was not kept.
    EXPECT_EQ(KVDefaults::standard().arrayForKey("kTabBarOrder"), std::optional(stored));
    const auto message = platform::StatusBarMessage::barOf(*window());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), SettingsChange::kDefaultText);
}

TEST_F(WindowStartUpTest, TabletShowsSplitViewsAndRestoresOnlyTheSelection) {
    platform::Device::setCurrent(platform::Device::tablet());
    // On a tablet this saved order is not applied (the titles below are the default order), while
    // the saved selection, index 2, is.
    KVDefaults::standard().setObject(
        "kTabBarOrder",
        platform::List{"SettingsViewController", "BodyViewController", "LogCalendarViewController",
                       "WorkoutViewController", "ExerciseViewController"});
    KVDefaults::standard().setInteger("kWhichTab", 2);
    launch();
    const auto& tabs = delegate_->tabController->viewControllers();
    ASSERT_EQ(tabs.size(), 5u);
    // The first four tabs are split views; the fifth, Settings, is not checked for it.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::SplitViewController>(tabs[i])) << i;
    }
    EXPECT_THAT(tabTitles(), ElementsAre("Exercises", "Workouts", "Logs", "Body Stats", "Settings"));
    // Body Stats sits at index 3 with tag 4, so a tab's tag is not its index.
    EXPECT_EQ(tabs[3]->tabBarItem()->tag(), 4);
    EXPECT_EQ(delegate_->tabController->selectedIndex(), 2);
    EXPECT_EQ(delegate_->exerciseList->title(), "All");
}

TEST_F(WindowStartUpTest, QuickActionAtLaunchOpensTheWorkoutsTabAtItsRoot) {
    // Each quickActionPerformed notification's object is recorded, so the count shows the action
    // was performed once.
    std::vector<platform::Dictionary> performed;
    auto observation = platform::NotificationCenter::defaultCenter().addObserver(
        "quickActionPerformed", [&](const platform::Notification& note) {
            performed.push_back(std::any_cast<platform::Dictionary>(note.object));
        });
    platform::LaunchOptions options;
    // quickActionNumber 2 rides in the item's last field and is expected unchanged in the
    // notification's object.
    options.shortcutItem = platform::ApplicationShortcutItem{
        "workout", "Workout", {}, {}, {{"quickActionNumber", platform::Value(2)}}};
    launch(options);
    EXPECT_EQ(delegate_->tabController->selectedViewController(), delegate_->workoutNavController);
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_EQ(performed[0].at("quickActionNumber").integerValue(), 2);
    // The launched item is cleared once handled; handleApplicationShortcutItem answers false for a
    // type it does not know.
    EXPECT_FALSE(delegate_->launchedShortcutItem);
    EXPECT_FALSE(delegate_->handleApplicationShortcutItem({"other", "Other", {}, {}, {}}));
}

TEST_F(WindowStartUpTest, AWorkoutTimerForgottenInTheBackgroundStopsAfterThreeHours) {
    launch();
    auto& application = platform::Application::shared();
    // The timer's running flag and start date live in the app group's defaults, named by
    // appGroupID.
    auto& group = platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    // 10800 seconds is exactly three hours: after that long away the timer still runs; one second
    // more and coming back to the foreground stops it and clears WKworkoutTimerRunning.
    for (const double seconds : {10800.0, 10801.0}) {
        delegate_->workoutTimer->setCountUpFromDate(std::nullopt);
        delegate_->workoutTimer->start();
        group.setBool("WKworkoutTimerRunning", true);
        // The start date is now, just before going to the background, so the time away equals
        // seconds.
        group.setObject("WKworkoutTimerStartDate", platform::Clock::now());
        application.enterBackground();
        platform::Clock::advance(seconds);
        application.enterForeground();
        EXPECT_EQ(delegate_->workoutTimer->isActive(), seconds == 10800.0) << seconds;
        EXPECT_EQ(group.boolForKey("WKworkoutTimerRunning"), seconds == 10800.0) << seconds;
        EXPECT_FALSE(group.objectForKey("LastActiveDate"));
        // Stopping here makes the second pass begin from a stopped timer, whether or not the first
        // pass stopped it.
        delegate_->workoutTimer->stop();
    }
}

// A sheet's screen that turns every way.
class TurningScreen : public platform::ViewController {
public:
    unsigned supportedInterfaceOrientations() const override { return platform::InterfaceOrientationMaskAll; }
};

TEST_F(WindowStartUpTest, WhileAFormSheetIsShownTheScreenInsideDecidesTheOrientation) {
    launch();
    auto& application = platform::Application::shared();
    // With no sheet shown the delegate allows portrait only on the default device.
    EXPECT_EQ(delegate_->supportedInterfaceOrientationsForWindow(application, window().get()),
              unsigned(platform::InterfaceOrientationMaskPortrait));
    auto sheet = platform::FormSheetPresenter::create({300, 300}, std::make_shared<TurningScreen>());
    // While the TurningScreen is shown as the sheet's content, the delegate answers with that
    // screen's mask.
    sheet->presentFromViewController(window()->rootViewController(), false);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate_->supportedInterfaceOrientationsForWindow(application, window().get()),
              unsigned(platform::InterfaceOrientationMaskAll));
    sheet->dismiss(false);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(delegate_->supportedInterfaceOrientationsForWindow(application, window().get()),
              unsigned(platform::InterfaceOrientationMaskPortrait));
}

// A sheet's screen that keeps the device's own way: upright on phones, sideways on tablets.
class SteadyScreen : public platform::ViewController {
public:
    unsigned supportedInterfaceOrientations() const override {
        return platform::Device::current().isTablet() ? platform::InterfaceOrientationMaskLandscape
                                                      : platform::InterfaceOrientationMaskPortrait;
    }
};

// On a phone (false) or a tablet (true).
class TurningDeviceTest : public WindowStartUpTest, public ::testing::WithParamInterface<bool> {
protected:
    // Landscape is judged from the window's bounds, wider than tall, not from the sensor.
    static bool windowInLandscape() { return window()->bounds().width() > window()->bounds().height(); }
    static void hold(platform::DeviceOrientation orientation) {
        platform::DeviceOrientationSensor::setOrientation(orientation);
        // Running the loop lets the window handle the new orientation before the caller measures
        // it.
        platform::RunLoop::main().runUntilIdle();
    }
};

TEST_P(TurningDeviceTest, TheWindowTurnsWithTheDeviceOnlyWhereTheFormSheetsScreenAllows) {
    const bool tablet = GetParam();
    platform::Device::setCurrent(tablet ? platform::Device::tablet() : platform::Device::phone());
    // usual is the device's own way (portrait on a phone, landscape left on a tablet), unusual the
    // other one.
    const auto usual =
        tablet ? platform::DeviceOrientation::LandscapeLeft : platform::DeviceOrientation::Portrait;
    const auto unusual =
        tablet ? platform::DeviceOrientation::Portrait : platform::DeviceOrientation::LandscapeLeft;
    // The device is held its usual way before launch, so the window starts in it.
    hold(usual);
    launch();
    hold(unusual);
    EXPECT_EQ(windowInLandscape(), tablet) << "the tabs keep the device's own way";
    // Each step ends holding the usual way again, so the next one starts from the device's own
    // orientation.
    hold(usual);

    const std::vector<std::pair<std::shared_ptr<platform::ViewController>, bool>> sheets = {
        {std::make_shared<TurningScreen>(), true}, {std::make_shared<SteadyScreen>(), false}};
    for (const auto& [screen, turns] : sheets) {
        // Each screen is wrapped in a navigation controller, so the sheet's rule has to reach
        // through it to the screen inside.
        auto sheet =
            platform::FormSheetPresenter::create({300, 300}, platform::NavigationController::create(screen));
        sheet->presentFromViewController(window()->rootViewController(), false);
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(windowInLandscape(), tablet) << "presenting does not turn the window";
        hold(unusual);
        // Only the TurningScreen lets the window follow the unusual way, landscape on a phone and
        // portrait on a tablet; with the SteadyScreen the window keeps the device's own way.
        EXPECT_EQ(windowInLandscape(), turns ? !tablet : tablet) << turns;
        sheet->dismiss(false);
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(windowInLandscape(), tablet) << "without the sheet the device's rule is back";
        hold(usual);
    }
}

// Bool yields false then true: the phone run, then the tablet run.
INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, TurningDeviceTest, ::testing::Bool());

TEST_F(WindowStartUpTest, TheTabsArePresentedOnTheSideTheStatusBarIsOn) {
    using platform::DeviceOrientation;
    using platform::InterfaceOrientation;
    struct Case {
        bool tablet;
        DeviceOrientation held;
        InterfaceOrientation preferred;
    };
    // A phone prefers portrait however it is held; a tablet held in landscape prefers the opposite
    // landscape side, and held portrait or face up falls to landscape left.
    const std::vector<Case> cases = {
        {false, DeviceOrientation::Portrait, InterfaceOrientation::Portrait},
        {false, DeviceOrientation::LandscapeLeft, InterfaceOrientation::Portrait},
        // The status bar stands opposite the device's side: held landscape left, it is landscape right.
        {true, DeviceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight},
        {true, DeviceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft},
        {true, DeviceOrientation::Portrait, InterfaceOrientation::LandscapeLeft},
        {true, DeviceOrientation::FaceUp, InterfaceOrientation::LandscapeLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tablet ? "tablet" : "phone") + " held " + std::to_string(int(c.held)));
        // Each case sets the device and the sensor, then relaunches, so no case inherits the
        // previous case's window.
        platform::Device::setCurrent(c.tablet ? platform::Device::tablet() : platform::Device::phone());
        platform::DeviceOrientationSensor::setOrientation(c.held);
        launch();
        auto tabs = std::dynamic_pointer_cast<TabBarViewController>(window()->rootViewController());
        ASSERT_TRUE(tabs);
        EXPECT_EQ(tabs->preferredInterfaceOrientationForPresentation(), c.preferred);
    }
}

}  // namespace
