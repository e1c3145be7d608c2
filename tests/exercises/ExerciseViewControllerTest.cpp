/*
 * Tests the muscle-group list in the exercise catalogue (tag 0) and when picking for a workout
 * (tag 1). It covers the groups shown per edition, the Add or Done button each tab gets, that rows
 * cannot be deleted, the list each group opens, and how a tablet's detail side is updated.
 * showGroups puts a groups controller alone in a stack, tapGroup taps a group by its key, and
 * showSplit builds the tablet layout that the later tests use. The tutorial test checks that the
 * review record is written on phones only.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CatalogueScreenTest.h"
#include "core/KVConstants.h"
#include "core/KVReview.h"
#include "exercises/ExerciseAddViewController.h"
#include "exercises/ExerciseViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TabBarItem.h"

using ::testing::ElementsAre;

namespace {

class MuscleGroupListTest : public CatalogueScreenTest {
protected:
    // The workout name, when given, is moved into the controller before the stack is shown with
    // the tab's tag.
    std::shared_ptr<ExerciseViewController> showGroups(long tag,
                                                       std::optional<std::string> workoutName = {}) {
        auto groups = std::make_shared<ExerciseViewController>();
        groups->setWorkoutName(std::move(workoutName));
        showStack({groups}, tag);
        return groups;
    }
    bool tapGroup(ExerciseViewController& groups, const std::string& key) {
        // A key not among the groups gives false without any tap.
        auto found = std::find(groups.exerciseNameArray.begin(), groups.exerciseNameArray.end(), key);
        return found != groups.exerciseNameArray.end() &&
               driver_->tapRow(groups.view()->id(), 0, found - groups.exerciseNameArray.begin());
    }
    // A tablet tab: a split view of a list side and a detail stack, both with the tab's tag.
    std::shared_ptr<platform::SplitViewController> showSplit(
        long tag, const std::vector<std::shared_ptr<platform::ViewController>>& listSide,
        const std::vector<std::shared_ptr<platform::ViewController>>& detailSide) {
        // The list side and the detail side are each a navigation stack, set without animation.
        auto list = platform::NavigationController::create();
        list->setViewControllers(listSide, false);
        auto detail = platform::NavigationController::create();
        detail->setViewControllers(detailSide, false);
        detail->setTabBarItem(platform::TabBarItem::create("Tab", std::nullopt, std::nullopt, tag));
        auto split = platform::SplitViewController::create();
        split->setViewControllers({list, detail});
        split->setTabBarItem(platform::TabBarItem::create("Tab", std::nullopt, std::nullopt, tag));
        // The split replaces the window's root and is laid out before any tap.
        window_->setRootViewController(split);
        settle();
        return split;
    }
};

TEST_F(MuscleGroupListTest, RowsFollowTheEditionAndTorsaHasNoCardio) {
    // The default edition shows nine rows, Cardio among them.
    auto groups = showGroups(0);
    EXPECT_THAT(groups->exerciseNameArray, ElementsAre("AllExercises", "Abdominals", "Arms", "Back", "Chest",
                                                       "Shoulders", "Legs", "Cardio", "Stretch"));
    EXPECT_EQ(groups->tableView()->numberOfRowsInSection(0), 9);

    // Under the Torsa bundle id Cardio is left out, so Stretch moves up to row 7 of eight.
    useEdition(KVConstants::kTorsaBundleID);
    groups = showGroups(0);
    EXPECT_THAT(groups->exerciseNameArray, ElementsAre("AllExercises", "Abdominals", "Arms", "Back", "Chest",
                                                       "Shoulders", "Legs", "Stretch"));
    auto stretch = groups->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, 7});
    ASSERT_TRUE(stretch);
    EXPECT_EQ(stretch->textLabel()->text(), platform::LocalizedUI("Stretch", "Stretch"));
    // Stretch's image is drawn as a template, while Chest's keeps its own colours.
    EXPECT_EQ(stretch->imageView()->renderingMode(), platform::ImageRenderingMode::AlwaysTemplate);
    auto chest = groups->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, 4});
    EXPECT_EQ(chest->imageView()->renderingMode(), platform::ImageRenderingMode::AlwaysOriginal);
}

TEST_F(MuscleGroupListTest, TheTabDecidesBetweenAddAndDone) {
    auto catalogue = showGroups(0);
    // In tag 0 the groups offer Add on the left and nothing on the right. Add pushes the editor
    // for a new exercise, with no details yet.
    ASSERT_TRUE(catalogue->navigationItem()->leftBarButtonItem());
    EXPECT_EQ(catalogue->navigationItem()->leftBarButtonItem()->systemItem(),
              platform::BarButtonSystemItem::Add);
    EXPECT_FALSE(catalogue->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(driver_->tap(catalogue->navigationItem()->leftBarButtonItem()->view()->id()));
    auto editor = std::dynamic_pointer_cast<ExerciseAddViewController>(
        catalogue->navigationController()->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), platform::LocalizedUI("NewExercise", "New Exercise"));
    EXPECT_TRUE(editor->exerciseDetails.empty());

    // With tag 1 and a workout name the left button goes and Done appears on the right.
    auto picking = showGroups(1, "Push Day");
    EXPECT_FALSE(picking->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(picking->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(picking->navigationItem()->rightBarButtonItem()->systemItem(),
              platform::BarButtonSystemItem::Done);
}

// The groups are fixed: a swipe across a row offers no Delete, in either tab.
TEST_F(MuscleGroupListTest, ASwipeOffersNoDelete) {
    for (long tag : {0L, 1L}) {
        SCOPED_TRACE(tag);
        auto groups = showGroups(tag, tag == 1 ? std::optional<std::string>("Push Day") : std::nullopt);
        // Row 2 is Arms. The row count staying at 9 shows the delete event changed nothing.
        auto swipe = platform::Event::of("swipeRow", groups->tableView()->id());
        swipe.section = 0;
        swipe.row = 2;
        EXPECT_FALSE(driver_->apply(swipe).accepted);
        EXPECT_TRUE(groups->tableView()->swipeActionsForRow(platform::IndexPath{0, 2}).empty());
        EXPECT_FALSE(driver_->shows(platform::LocalizedSystem("Delete")));
        auto remove = platform::Event::of("delete", groups->tableView()->id());
        remove.section = 0;
        remove.row = 2;
        EXPECT_FALSE(driver_->apply(remove).accepted);
        EXPECT_EQ(groups->tableView()->numberOfRowsInSection(0), 9);
    }
}

TEST_F(MuscleGroupListTest, AllExercisesOpensTheListOfEveryGroupTitledAll) {
    auto groups = showGroups(0);
    // The key AllExercises opens the list for the group "All"; in the catalogue that list has no
    // workout name.
    ASSERT_TRUE(tapGroup(*groups, "AllExercises")) << driver_->lastResult().reason;
    auto list = std::dynamic_pointer_cast<ExerciseListViewController>(
        groups->navigationController()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->muscleGroup, "All");
    EXPECT_EQ(list->title(), platform::LocalizedUI("All", "All"));
    EXPECT_FALSE(list->workoutName);
}

TEST_F(MuscleGroupListTest, DoneShowsTheMessageAndReturnsWithoutWriting) {
    auto below = std::make_shared<platform::ViewController>();
    auto groups = std::make_shared<ExerciseViewController>();
    groups->setWorkoutName("Push Day");
    // The plain controller below the groups stands for the screen Done returns to.
    auto navigation = showStack({below, groups}, 1);
    ASSERT_TRUE(tapGroup(*groups, "Chest"));
    // Visiting Chest and going back checks nothing, so Done has nothing to write.
    ASSERT_TRUE(driver_->back());
    ASSERT_TRUE(driver_->tap(groups->navigationItem()->rightBarButtonItem()->view()->id()));
    EXPECT_EQ(statusMessage(), "Selected Exercises were added to your workout");
    EXPECT_EQ(navigation->topViewController(), below);
    EXPECT_TRUE(statementsHandedToWatch().empty());
    // No workout row was stored here, so a count of 0 over the whole table shows Done wrote none.
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT"), "0");
}

TEST_F(MuscleGroupListTest, OnATabletTheExercisesDetailListIsRetargetedNotReplaced) {
    platform::Device::setCurrent(platform::Device::tablet());
    insertExercise("Bench Press", "Chest");
    auto groups = std::make_shared<ExerciseViewController>();
    auto detailList = std::make_shared<ExerciseListViewController>();
    auto covering = std::make_shared<platform::ViewController>();
    // The detail stack starts with the exercise list under another screen.
    auto split = showSplit(0, {groups}, {detailList, covering});

    ASSERT_TRUE(tapGroup(*groups, "Chest")) << driver_->lastResult().reason;
    settle();
    auto detail = std::dynamic_pointer_cast<platform::NavigationController>(split->viewControllers()[1]);
    // Choosing Chest pops the covering screen and points the same list at Chest instead of pushing
    // a new one.
    ASSERT_EQ(detail->viewControllers().size(), 1u);
    EXPECT_EQ(detail->viewControllers().front(), detailList);
    EXPECT_EQ(detailList->muscleGroup, "Chest");
    EXPECT_EQ(detailList->title(), platform::LocalizedUI("Chest", "Chest"));
    EXPECT_THAT(namesIn(*detailList->tableView()), ElementsAre("Bench Press"));
}

// Another group chosen after a long scroll through the list on the right shows that group's rows.
TEST_F(MuscleGroupListTest, OnATabletAnotherGroupAfterALongScrollShowsItsRows) {
    platform::Device::setCurrent(platform::Device::tablet());
    // Fifty Chest exercises, with ids 110 to 159, make the list far taller than its bounds.
    for (int number = 10; number < 60; ++number) {
        insertExercise("Press " + std::to_string(number), "Chest", "PMMMMM", std::to_string(100 + number));
    }
    insertExercise("Rowing", "Cardio", "PMMMMM", "200");
    auto groups = std::make_shared<ExerciseViewController>();
    auto detailList = std::make_shared<ExerciseListViewController>();
    showSplit(0, {groups}, {detailList});
    ASSERT_TRUE(tapGroup(*groups, "Chest")) << driver_->lastResult().reason;
    auto table = detailList->tableView();
    auto scroll = platform::Event::of("scroll", table->id());
    // Scrolling to the content's height puts the offset past one screen height, which the next
    // assertion checks.
    scroll.y = table->contentSize().height;
    ASSERT_TRUE(driver_->apply(scroll).accepted) << driver_->lastResult().reason;
    ASSERT_GT(table->contentOffset().y, table->bounds().height());

    ASSERT_TRUE(tapGroup(*groups, "Cardio")) << driver_->lastResult().reason;
    // Choosing Cardio resets the offset to 0 and shows its one exercise, Rowing.
    EXPECT_EQ(table->contentOffset().y, 0);
    const auto cell = table->cellForRowAtIndexPath(platform::IndexPath{0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Rowing");
    EXPECT_TRUE(driver_->shows("Rowing"));
}

// A search carried to another group says that group holds no match, and stops saying so once a
// group with matches is chosen again; the words leave with the list when a screen covers it.
TEST_F(MuscleGroupListTest, OnATabletASearchCarriedToAGroupWithoutMatchesSaysNoResults) {
    platform::Device::setCurrent(platform::Device::tablet());
    insertExercise("Bench Press", "Chest");
    insertExercise("Rowing", "Cardio", "PMMMMM", "200");
    auto groups = std::make_shared<ExerciseViewController>();
    auto detailList = std::make_shared<ExerciseListViewController>();
    showSplit(0, {groups}, {detailList});
    const std::string noResults = platform::LocalizedUI("No Results", "No Results");
    ASSERT_TRUE(tapGroup(*groups, "Chest")) << driver_->lastResult().reason;
    // The search "press" matches Bench Press in Chest.
    ASSERT_TRUE(driver_->typeInto(detailList->mySearchBar->id(), "press")) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->shows("Bench Press"));
    ASSERT_FALSE(driver_->shows(noResults));

    ASSERT_TRUE(tapGroup(*groups, "Cardio")) << driver_->lastResult().reason;
    settle();
    // The search stays active when Cardio is chosen; Cardio's only exercise is Rowing, so the
    // results are empty.
    ASSERT_TRUE(detailList->searchDisplayController->isActive());
    EXPECT_EQ(detailList->searchDisplayController->searchResultsTableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(driver_->shows(noResults));

    // The left button here is Add, as in the catalogue.
    ASSERT_TRUE(driver_->tap(groups->navigationItem()->leftBarButtonItem()->view()->id()));
    settle();
    EXPECT_FALSE(driver_->shows(noResults)) << "the new exercise's screen covers the list";

    ASSERT_TRUE(tapGroup(*groups, "Chest")) << driver_->lastResult().reason;
    settle();
    EXPECT_TRUE(driver_->shows("Bench Press"));
    EXPECT_FALSE(driver_->shows(noResults));
}

TEST_F(MuscleGroupListTest, OnATabletTheWorkoutsTabPushesANewListOnTheDetailSide) {
    platform::Device::setCurrent(platform::Device::tablet());
    auto workoutList = std::make_shared<platform::ViewController>();
    auto groups = std::make_shared<ExerciseViewController>();
    groups->setWorkoutName("Push Day");
    // In tag 1 the detail stack holds the workout's screen under the groups.
    auto split = showSplit(1, {std::make_shared<platform::ViewController>()}, {workoutList, groups});
    ASSERT_TRUE(groups->navigationItem()->rightBarButtonItem());

    ASSERT_TRUE(tapGroup(*groups, "Legs")) << driver_->lastResult().reason;
    auto detail = std::dynamic_pointer_cast<platform::NavigationController>(split->viewControllers()[1]);
    // Choosing Legs pushes a new list, making three screens, and that list carries the workout
    // name.
    ASSERT_EQ(detail->viewControllers().size(), 3u);
    auto list = std::dynamic_pointer_cast<ExerciseListViewController>(detail->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->muscleGroup, "Legs");
    EXPECT_EQ(list->workoutName, "Push Day");
}

TEST_F(MuscleGroupListTest, TheTutorialReportsTheVersionOnPhonesOnly) {
    const auto info = platform::Bundle::main().infoDictionary();
    // The expected version is the short version and the build joined by a dot.
    const std::string version = *info.at("CFBundleShortVersionString").stringValue() + "." +
                                *info.at("CFBundleVersion").stringValue();
    auto& review = KVReview::defaultReview();
    platform::Device::setCurrent(platform::Device::tablet());
    // On a tablet the tutorial writes no review file.
    showGroups(0)->showTutorial();
    EXPECT_FALSE(std::filesystem::exists(KVReview::reviewPath()));

    platform::Device::setCurrent(platform::Device::phone());
    showGroups(0)->showTutorial();
    // On a phone it writes one, and the stored version is the app's.
    ASSERT_TRUE(review.load());
    EXPECT_EQ(review.version, version);
}

}  // namespace
