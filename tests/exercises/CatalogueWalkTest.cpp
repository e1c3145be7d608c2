#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Kelvaro2AppDelegate.h"
#include "app/LaunchViewController.h"
#include "app/TabBarViewController.h"
#include "core/KVConstants.h"
#include "core/KVStyle.h"
#include "exercises/ExerciseListViewController.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "support/CoreTestSupport.h"

namespace {

// A person with the whole application: open a muscle group, search it and delete a result.
class CatalogueWalkTest : public DatabaseTest {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        useEdition(KVConstants::kVeldeBundleID);
    }
    void TearDown() override {
        platform::Application::shared().reset();
        DatabaseTest::TearDown();
    }

    void launch() {
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        auto& application = platform::Application::shared();
        application.reset();
        application.setDelegate(delegate_);
        application.launch();
        platform::Clock::advance(1.0);
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(delegate_->didFinishLaunching);
        if (delegate_->setupWelcomeController) {
            // The first start's set-up wizard covers the tabs until it is closed.
            delegate_->setupWelcomeController->welcomeView->skipButton()->sendActions(
                platform::ControlEvent::TouchUpInside);
            platform::RunLoop::main().runUntilIdle();
        }
        driver_ = std::make_unique<platform::UITestDriver>(platform::Application::shared().window());
    }
    std::shared_ptr<ExerciseListViewController> shownList() {
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(
            delegate_->tabController->selectedViewController());
        return stack ? std::dynamic_pointer_cast<ExerciseListViewController>(stack->topViewController())
                     : nullptr;
    }

    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
    std::unique_ptr<platform::UITestDriver> driver_;
};

TEST_F(CatalogueWalkTest, OpenAGroupSearchItAndDeleteAResult) {
    launch();
    EXPECT_EQ(driver_->navigationTitle(), platform::LocalizedUI("Musclegroup", "Muscle Group"));
    ASSERT_TRUE(driver_->tapText(platform::LocalizedUI("Chest", "Chest"))) << driver_->lastResult().reason;
    auto list = shownList();
    ASSERT_TRUE(list);
    EXPECT_EQ(driver_->navigationTitle(), platform::LocalizedUI("Chest", "Chest"));
    const std::string chestCount = value("SELECT count(*) FROM EXERCISE WHERE musclegroup = 'Chest'");
    ASSERT_EQ(std::to_string(list->tableView()->numberOfRowsInSection(0)), chestCount);

    const auto bars = driver_->findType("SearchBar");
    ASSERT_EQ(bars.size(), 1u);
    ASSERT_TRUE(driver_->typeInto(bars.front()["id"].get<platform::ViewId>(), "press"));
    auto results = list->searchDisplayController->searchResultsTableView();
    ASSERT_GT(results->numberOfRowsInSection(0), 0);
    const std::string victim = *list->exerciseObjectsArray[list->filteredExercisePositions.front()].name;
    EXPECT_TRUE(driver_->shows(victim));

    auto remove = platform::Event::of("delete", results->id());
    remove.section = 0;
    remove.row = 0;
    ASSERT_TRUE(driver_->apply(remove).accepted) << driver_->lastResult().reason;
    EXPECT_FALSE(driver_->shows(victim));
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE name = '" + KVStyle::normalizeString(victim) + "'"),
              "0");
    EXPECT_EQ(std::to_string(std::stol(chestCount) - 1),
              value("SELECT count(*) FROM EXERCISE WHERE musclegroup = 'Chest'"));
}

}  // namespace
