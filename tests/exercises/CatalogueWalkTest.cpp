/*
 * End-to-end walks through the launched application, driven the way a person would through a
 * UITestDriver on the application's window. The fixture starts from a fresh installation, launches
 * the delegate, closes the first-run set-up wizard, and finds the list on screen through the
 * selected tab's navigation stack. Two parameterised suites repeat walks on phone and tablet and
 * in English and German. On the tablet, the list of every exercise is the delegate's exerciseList
 * rather than a tab's top controller. Each test asserts on titles, visible texts, table rows and
 * EXERCISE counts read from the database.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "app/Kelvaro2AppDelegate.h"
#include "app/LaunchViewController.h"
#include "app/TabBarViewController.h"
#include "core/KVConstants.h"
#include "core/KVStyle.h"
#include "exercises/ExerciseListViewController.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "support/CoreTestSupport.h"

namespace {

// A person with the whole application: open a muscle group, search it and delete a result.
class CatalogueWalkTest : public DatabaseTest {
protected:
    void SetUp() override {
        // The edition is chosen by its bundle ID constant before launch() runs, so the launch sees
        // that edition.
        FreshInstallation::SetUp();
        useEdition(KVConstants::kVeldeBundleID);
    }
    void TearDown() override {
        // The shared application is reset before the database fixture is torn down, so nothing the
        // delegate holds touches the database after it goes.
        platform::Application::shared().reset();
        DatabaseTest::TearDown();
    }

    void launch() {
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        auto& application = platform::Application::shared();
        // The application is reset before the delegate is set and launched, so an earlier test's
        // window and controllers do not carry over.
        application.reset();
        application.setDelegate(delegate_);
        application.launch();
        // One second of virtual time passes and the loop runs until idle, so launch work waiting
        // on the clock finishes before didFinishLaunching is checked.
        platform::Clock::advance(1.0);
        platform::RunLoop::main().runUntilIdle();
        // Being an ASSERT inside a void helper, this only returns from launch(). The caller's next
        // asserts, such as a null driver_ or list, then stop the test.
        ASSERT_TRUE(delegate_->didFinishLaunching);
        if (delegate_->setupWelcomeController) {
            // The first start's set-up wizard covers the tabs until it is closed.
            delegate_->setupWelcomeController->welcomeView->skipButton()->sendActions(
                platform::ControlEvent::TouchUpInside);
            // On a tablet its card lies on a dimmed cover of its own.
            if (auto cover = delegate_->setupWelcomeController->backgroundView) {
                cover->removeFromSuperview();
            }
            platform::RunLoop::main().runUntilIdle();
        }
        // The driver is built after the wizard is gone, so its searches and taps reach the tabs
        // rather than the wizard.
        driver_ = std::make_unique<platform::UITestDriver>(platform::Application::shared().window());
    }
    static void settle() {
        platform::DispatchQueue::waitUntilDrained();
        platform::RunLoop::main().runUntilIdle();
    }
    // Returns null when the selected tab is not a navigation controller or its top controller is
    // not an exercise list, which the tests turn into a failed ASSERT_TRUE.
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
    // The count is kept as a string because value() returns text. The row count below is turned
    // into text to match.
    const std::string chestCount = value("SELECT count(*) FROM EXERCISE WHERE musclegroup = 'Chest'");
    ASSERT_EQ(std::to_string(list->tableView()->numberOfRowsInSection(0)), chestCount);

    const auto bars = driver_->findType("SearchBar");
    ASSERT_EQ(bars.size(), 1u);
    // Typing into the only search bar starts a search, whose results table then shows rows of its
    // own.
    ASSERT_TRUE(driver_->typeInto(bars.front()["id"].get<platform::ViewId>(), "press"));
    auto results = list->searchDisplayController->searchResultsTableView();
    ASSERT_GT(results->numberOfRowsInSection(0), 0);
    // filteredExercisePositions maps result rows to indexes in exerciseObjectsArray, so its first
    // entry names the exercise in result row 0. That is the row the delete event below targets.
    const std::string victim = *list->exerciseObjectsArray[list->filteredExercisePositions.front()].name;
    EXPECT_TRUE(driver_->shows(victim));

    // The delete is sent to the results table at section 0, row 0, which is the victim found
    // above.
    auto remove = platform::Event::of("delete", results->id());
    remove.section = 0;
    remove.row = 0;
    ASSERT_TRUE(driver_->apply(remove).accepted) << driver_->lastResult().reason;
    EXPECT_FALSE(driver_->shows(victim));
    // The name goes through normalizeString because it is placed inside a quoted SQL literal.
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE name = '" + KVStyle::normalizeString(victim) + "'"),
              "0");
    // The Chest count must drop by exactly one. A count that dropped by more would fail here even
    // though the victim itself is gone.
    EXPECT_EQ(std::to_string(std::stol(chestCount) - 1),
              value("SELECT count(*) FROM EXERCISE WHERE musclegroup = 'Chest'"));
}

// The same walk on a phone and on a tablet, whose list of every exercise lies on the detail side.
class CatalogueSearchWalkTest : public CatalogueWalkTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CatalogueWalkTest::SetUp();
        // The parameter is true for the tablet. The device is set after the base SetUp and before
        // each test calls launch(), so the launch builds that device's layout.
        platform::Device::setCurrent(GetParam() ? platform::Device::tablet() : platform::Device::phone());
    }
    std::shared_ptr<ExerciseListViewController> listOfEveryExercise() {
        // On the tablet the list of every exercise sits on the detail side and is reached through
        // the delegate. On the phone it is the selected tab's top controller.
        return GetParam() ? delegate_->exerciseList : shownList();
    }
};

// A second search after a long scroll through the first one's results, and a detail opened at its
// far end, shows its matches where the results are seen.
TEST_P(CatalogueSearchWalkTest, ASecondSearchAfterALongScrollShowsItsMatchesInView) {
    launch();
    ASSERT_TRUE(driver_->tapText(platform::LocalizedUI("AllExercises", "All Exercises")))
        << driver_->lastResult().reason;
    auto list = listOfEveryExercise();
    ASSERT_TRUE(list);
    ASSERT_TRUE(driver_->typeInto(list->mySearchBar->id(), "Barbell")) << driver_->lastResult().reason;
    auto results = list->searchDisplayController->searchResultsTableView();
    auto scroll = platform::Event::of("scroll", results->id());
    // The scroll target is the full content height, which carries the results as far down as they
    // go.
    scroll.y = results->contentSize().height;
    ASSERT_TRUE(driver_->apply(scroll).accepted) << driver_->lastResult().reason;
    // An offset beyond one screen's height proves the first search really scrolled far before the
    // detail is opened.
    ASSERT_GT(results->contentOffset().y, results->bounds().height());
    ASSERT_TRUE(driver_->tapText("Wide-Stance Barbell Squat")) << driver_->lastResult().reason;
    settle();
    ASSERT_TRUE(driver_->shows(platform::LocalizedUI("ExerciseDetails", "Exercise Details")));
    ASSERT_TRUE(driver_->back());
    settle();
    // Cancelling ends the first search, so the second search starts in the same results table with
    // the offset it was left at.
    ASSERT_TRUE(driver_->tap(list->mySearchBar->cancelButton()->id())) << driver_->lastResult().reason;

    ASSERT_TRUE(driver_->typeInto(list->mySearchBar->id(), "Bench Press")) << driver_->lastResult().reason;
    // The same results table is reused, which is why its offset from the first search matters for
    // where the new matches appear.
    const long matches = results->numberOfRowsInSection(0);
    ASSERT_GT(matches, 0);
    // The matches fill what the results show of themselves, each row there drawn.
    const platform::Rect seen = results->bounds();
    double filled = 0;
    for (long row = 0; row < matches; ++row) {
        SCOPED_TRACE(row);
        const platform::IndexPath path{0, row};
        const platform::Rect place = results->rectForRowAtIndexPath(path);
        // The overlap of the row's rect with the visible bounds. Example: a row from 580 to 624
        // with bounds from 0 to 600 gives 600 - 580 = 20. A row wholly outside the bounds gives
        // zero or less and is skipped.
        const double shown = std::min(place.maxY(), seen.maxY()) - std::max(place.minY(), seen.minY());
        if (shown <= 0) {
            continue;
        }
        filled += shown;
        const auto cell = results->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(driver_->shows(cell->textLabel()->text()));
    }
    // The visible parts must add up to the bounds' height, or to the content height when the
    // content is shorter. Example: three 44-point rows in 600-point bounds fill 132. Any gap left
    // by an offset that is still scrolled away would make the sum smaller.
    EXPECT_DOUBLE_EQ(filled, std::min(seen.height(), results->contentSize().height));
    EXPECT_FALSE(driver_->shows(platform::LocalizedUI("No Results", "No Results")));
}

// In German every way into an exercise's detail shows a German back button: a tap in the list, a
// search's result (the list shows no title meanwhile) and, where the device has it, a firm press.
TEST_P(CatalogueSearchWalkTest, EveryWayIntoADetailShowsAGermanBackButton) {
    // The languages are set and the string tables reloaded before launch(), so every text built
    // during the launch is already German.
    platform::Locale::setSystemLanguages({"de"});
    platform::Bundle::main().reloadStringTables();
    launch();
    ASSERT_TRUE(driver_->tapText("Alle Übungen")) << driver_->lastResult().reason;
    auto list = listOfEveryExercise();
    ASSERT_TRUE(list);
    // Gives the id of row 0's cell, which is where every way into a detail taps.
    const auto firstCellOf = [](platform::TableView& table) {
        return table.cellForRowAtIndexPath(platform::IndexPath{0, 0})->id();
    };
    // Each way pairs a label for the trace, an action that reports whether the driver accepted it,
    // and the back-button title the detail must show.
    struct Way {
        std::string what;
        std::function<bool()> open;
        std::string back;
    };
    std::vector<Way> ways = {
        {"a tap in the list", [&] { return driver_->tap(firstCellOf(*list->tableView())); }, "‹ Alle"},
        {"a search's result",
         [&] {
             return driver_->typeInto(list->mySearchBar->id(), "Bank") &&
                    driver_->tap(firstCellOf(*list->searchDisplayController->searchResultsTableView()));
         },
         "‹ Zurück"},
    };
    // The firm press is tried only on the phone (parameter false). On the tablet, ways holds just
    // the tap and the search.
    if (!GetParam()) {
        ways.push_back({"a firm press in the list",
                        [&] {
                            auto press = platform::Event::of("longPress", firstCellOf(*list->tableView()));
                            // The press is committed rather than left as a preview, and the loop
                            // then expects the detail screen it opens.
                            press.commit = true;
                            return driver_->apply(press).accepted;
                        },
                        "‹ Alle"});
    }
    // Each way must leave the screen as it found it. Going back and cancelling an active search
    // returns to the plain list before the next way starts.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_TRUE(way.open()) << driver_->lastResult().reason;
        settle();
        ASSERT_TRUE(driver_->shows("Übungsdetails"));
        EXPECT_TRUE(driver_->shows(way.back));
        // The English back title must not appear alongside the German one.
        EXPECT_FALSE(driver_->shows("‹ Back"));
        ASSERT_TRUE(driver_->back());
        settle();
        if (list->searchDisplayController->isActive()) {
            ASSERT_TRUE(driver_->tap(list->mySearchBar->cancelButton()->id()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, CatalogueSearchWalkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tablet" : "Phone"; });

// The tablet's list of every exercise in each language the application speaks.
class TabletCatalogueLanguageTest : public CatalogueWalkTest,
                                    public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        CatalogueWalkTest::SetUp();
        // The device and language are set before launch(), and the string tables are reloaded so
        // the language takes effect.
        platform::Device::setCurrent(platform::Device::tablet());
        platform::Locale::setSystemLanguages({GetParam()});
        platform::Bundle::main().reloadStringTables();
    }
};

// A group chosen while a search lies over the list of every exercise gives the list its title as
// well as its rows: hidden while the search lasts, shown once it is cancelled.
TEST_P(TabletCatalogueLanguageTest, AGroupChosenDuringASearchTitlesTheListAfterCancel) {
    launch();
    const std::string all = platform::LocalizedUI("All", "All");
    const std::string chest = platform::LocalizedUI("Chest", "Chest");
    ASSERT_TRUE(driver_->tapText(platform::LocalizedUI("AllExercises", "All Exercises")))
        << driver_->lastResult().reason;
    auto list = delegate_->exerciseList;
    ASSERT_TRUE(list);
    ASSERT_EQ(driver_->navigationTitle(), all);
    // A search is started over the list of every exercise before a group is chosen, which is the
    // state this test is about.
    ASSERT_TRUE(driver_->typeInto(list->mySearchBar->id(), "press")) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->tapText(chest)) << driver_->lastResult().reason;
    settle();
    // Choosing the group leaves the search active, so the title check below is made while the
    // search still covers the list.
    ASSERT_TRUE(list->searchDisplayController->isActive());
    EXPECT_EQ(driver_->navigationTitle(), "") << "a search hides the list's title";

    ASSERT_TRUE(driver_->tap(list->mySearchBar->cancelButton()->id())) << driver_->lastResult().reason;
    settle();
    // Once the search is cancelled, the navigation bar, the controller's title, its muscleGroup
    // and its rows all follow the chosen group.
    EXPECT_EQ(driver_->navigationTitle(), chest);
    EXPECT_EQ(list->title(), chest);
    EXPECT_EQ(list->muscleGroup, "Chest");
    EXPECT_EQ(std::to_string(list->tableView()->numberOfRowsInSection(0)),
              value("SELECT count(*) FROM EXERCISE WHERE musclegroup = 'Chest'"));
}

// Each language code becomes the name of its instance.
INSTANTIATE_TEST_SUITE_P(Languages, TabletCatalogueLanguageTest, ::testing::Values("en", "de"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
