/*
 * Exercises the exercise detail screen end to end through a fixture built on CatalogueScreenTest.
 * Each test inserts exercise rows, writes one-colour picture files into a resources directory,
 * opens the detail on a navigation stack under a tab with a chosen tag, and then drives it through
 * the test driver with taps, menu choices, segment events, long presses and device turns.
 * Afterwards it checks the detail's views, the database, the status message and what the window
 * presents. The delegate's exerciseNameForDB is shared state: showDetail sets it before it builds
 * a new detail, and detail_ and navigation_ are replaced on every call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CatalogueScreenTest.h"
#include "body/GraphController.h"
#include "core/CustomTextField.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVReview.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "core/WriteFailure.h"
#include "exercises/ExerciseAddViewController.h"
#include "exercises/ExerciseDetailViewController.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/VXUnitTextField.h"
#include "platform/components/DropDownMenu.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PreviewingContext.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextView.h"
#include "workouts/WorkoutViewController.h"

namespace {

using platform::Color;
using platform::DeviceOrientation;
using ::testing::ElementsAre;

// A screen whose whole view previews the exercise detail, as the exercise list does.
class PreviewHost : public platform::ViewController, public platform::PreviewingDelegate {
public:
    // Returns a new detail for any point in the view. The detail reads the exercise named in the
    // delegate, which the peek test sets beforehand.
    std::shared_ptr<platform::ViewController> previewingContextViewControllerForLocation(
        platform::PreviewingContext&, platform::Point) override {
        return std::make_shared<ExerciseDetailViewController>();
    }
    // Commits nothing, so the peek test sees only what the preview's own actions do.
    void previewingContextCommitViewController(platform::PreviewingContext&,
                                               const std::shared_ptr<platform::ViewController>&) override {}
};

// Fixture for the detail tests. It points the platform's resources at a per-test directory and
// adds helpers that open the detail and read back its state.
class ExerciseDetailViewControllerTest : public CatalogueScreenTest {
protected:
    // The base set-up runs first because resources_ is built from dataDirectory().
    void SetUp() override {
        CatalogueScreenTest::SetUp();
        resources_ = dataDirectory() / "resources";
        // Named images are looked up under this directory, so the colours that writeImage stores
        // are the ones the detail shows.
        platform::FileLocations::setResourcesDirectory(resources_);
    }

    void writeImage(const std::string& name, Color color) const {
        const auto png = platform::Image::filled(color, {20, 40}, 2).pngData();
        writeFile(resources_ / "images" / (name + "@2x.png"), std::string(png.begin(), png.end()));
    }
    // Opens a fresh detail for the named exercise on a new stack. A plain controller sits below
    // the detail, so the detail is never the root. The tag goes to the stack's tab, and the
    // add-log test shows that it changes the workout name that gets handed on.
    void showDetail(const std::string& name, long tag,
                    std::optional<std::string> workoutName = std::nullopt) {
        delegate_->exerciseNameForDB = name;
        detail_ = std::make_shared<ExerciseDetailViewController>();
        detail_->workoutName = std::move(workoutName);
        detail_->setTitle("Exercise Details");
        navigation_ = showStack({std::make_shared<platform::ViewController>(), detail_}, tag);
    }
    // Opens the bar button's drop-down menu, requires that the menu is shown, taps the item with
    // that title and settles. On failure it prints the driver's reason.
    void chooseMenuItem(const std::string& title) {
        ASSERT_TRUE(driver_->tap(detail_->rightButton->view()->id()));
        ASSERT_TRUE(detail_->dropDownMenu && detail_->dropDownMenu->isShown());
        ASSERT_TRUE(driver_->tapText(title)) << driver_->lastResult().reason;
        settle();
    }
    // Returns the titles of the menu's items in their order. It must be called after the menu has
    // been built by a tap on the bar button.
    std::vector<std::string> menuTitles() const {
        std::vector<std::string> titles;
        for (const auto& item : detail_->dropDownMenu->items()) {
            titles.push_back(item.title);
        }
        return titles;
    }
    // The order is the description picture, the front figure, the back figure and the description
    // text. The segment test compares against vectors in this order.
    std::vector<double> partAlphas() const {
        return {detail_->descriptionImageView->alpha(), detail_->muscleImageView->alpha(),
                detail_->muscleImageView2->alpha(), detail_->descriptionTextView->alpha()};
    }
    // Returns the middle pixel. A missing image gives clear, so a colour check fails instead of
    // dereferencing nothing.
    static Color centre(const std::optional<platform::Image>& image) {
        return image ? image->pixelAt(image->pixelWidth() / 2, image->pixelHeight() / 2) : Color::clear();
    }
    // Sets the sensor's orientation and settles, so the detail's reaction to the turn has finished
    // before the test looks.
    static void turnDevice(DeviceOrientation orientation) {
        platform::DeviceOrientationSensor::setOrientation(orientation);
        settle();
    }
    // Returns the topmost controller the window presents, or null when it presents none.
    std::shared_ptr<platform::ViewController> presented() const {
        const auto layers = window_->presentedControllers();
        return layers.empty() ? nullptr : layers.back();
    }

    std::filesystem::path resources_;
    std::shared_ptr<ExerciseDetailViewController> detail_;
    std::shared_ptr<platform::NavigationController> navigation_;
};

// Frames 1, 2 and 4 exist and frame 3 does not. The detail still loads three frames, and the third
// is curl-4's blue, so a gap in the numbering is skipped rather than ending the sequence. Here
// three frames give a duration of 3, and a repeat count of 0 is the endless setting.
TEST_F(ExerciseDetailViewControllerTest, BuiltInExercisePlaysItsExistingFramesEndlessly) {
    writeImage("curl-1", Color::rgb(1, 0, 0));
    writeImage("curl-2", Color::rgb(0, 1, 0));
    writeImage("curl-4", Color::rgb(0, 0, 1));
    insertExercise("Curl", "Arms", "Biceps Brachii", "12", "icon", "curl");
    // The review counter is read before opening, so the check below proves that a single open adds
    // exactly one.
    const auto opened = KVReview::defaultReview().counterForEventTypeUserOpenedExerciseDetail;
    showDetail("Curl", 0);
    EXPECT_EQ(KVReview::defaultReview().counterForEventTypeUserOpenedExerciseDetail, opened + 1);
    const auto& picture = *detail_->descriptionImageView;
    ASSERT_EQ(picture.animationImages().size(), 3u);
    EXPECT_EQ(centre(picture.animationImages()[2]), Color::rgb(0, 0, 1));
    EXPECT_EQ(picture.animationDuration(), 3);
    EXPECT_EQ(picture.animationRepeatCount(), 0);
    EXPECT_TRUE(picture.isAnimating());
    EXPECT_EQ(detail_->exerciseName->text(), "Curl");
    EXPECT_EQ(detail_->musclegroupName->text(), "Arms");
}

// Another program holds the file, readers shut out, as the detail opens: it says that it could not
// read the exercise instead of showing an empty page, and its editor does not open on an empty
// record (its save would store the exercise a second time). Once the lock has gone the editor
// reads the record and opens on it, and the detail opened again shows the exercise.
TEST_F(ExerciseDetailViewControllerTest, ADetailThatCouldNotReadItsExerciseSaysSo) {
    // The arguments are name, muscle group, primary muscle and id. The other columns keep
    // insertExercise's defaults.
    insertExercise("Plain", "Legs", "PMMMMM", "id");
    {
        // The lock keeps readers out, so every read the detail makes while it is held fails.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        showDetail("Plain", 0);
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_EQ(detail_->exerciseName->text(), "");
        // Lets the first status message expire, so the check after the Edit choice sees a new
        // message and not the old one.
        waitOutStatusMessages();
        // Edit is refused while the record is unreadable. The same failure text appears and the
        // stack's top stays the detail.
        chooseMenuItem("Edit");
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        EXPECT_EQ(navigation_->topViewController(), detail_);
    }
    // The lock was released at the end of the block, so the same Edit choice now reads the record.
    waitOutStatusMessages();
    chooseMenuItem("Edit");
    auto editor = std::dynamic_pointer_cast<ExerciseAddViewController>(navigation_->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->exerciseDetails.front(), "Plain");
    showDetail("Plain", 0);
    EXPECT_EQ(detail_->exerciseName->text(), "Plain");
    EXPECT_EQ(statusMessage(), "");
}

// "Plain" keeps the default image value, which names the yellow resource written above. "Pictured"
// stores a base64 JPEG in its image column instead.
TEST_F(ExerciseDetailViewControllerTest, UserMadeExerciseShowsItsOnePicture) {
    writeImage("image", Color::rgb(1, 1, 0));
    const auto jpeg = platform::Image::filled(Color::rgb(0, 0, 1), {8, 8}).jpegData(0.9);
    insertExercise("Plain", "Legs", "PMMMMM", "id");
    insertExercise("Pictured", "Legs", "PMMMMM", "id", "icon", platform::Base64::encode(jpeg));
    showDetail("Plain", 0);
    EXPECT_EQ(centre(detail_->descriptionImageView->image()), Color::rgb(1, 1, 0));
    EXPECT_FALSE(detail_->descriptionImageView->isAnimating());
    showDetail("Pictured", 0);
    // JPEG is lossy, so the blue is checked against a threshold and not for equality.
    EXPECT_GT(centre(detail_->descriptionImageView->image()).blue, 0.9);
    EXPECT_TRUE(detail_->descriptionImageView->animationImages().empty());
}

// Muscle pictures are looked up as the muscle name plus " PM" for the primary and " SM" for the
// secondary. No files exist for the default muscle values, so "Bare" falls back to the cut
// outlines: white for the front figure and magenta for the back.
TEST_F(ExerciseDetailViewControllerTest, FiguresShowTheMusclesOrTheBareOutlines) {
    writeImage("muscleman-front-cut", Color::white(1));
    writeImage("muscleman-back-cut", Color::rgb(1, 0, 1));
    writeImage("Deltoid PM", Color::rgb(1, 0, 0));
    writeImage("Trapezius SM", Color::rgb(0, 1, 0));
    insertExercise("Bare", "Back");
    insertExercise("Shrug", "Shoulders", "Deltoid", "id");
    execute("UPDATE EXERCISE SET secondary_muscle = 'Trapezius' WHERE name = 'Shrug'");
    showDetail("Bare", 0);
    EXPECT_EQ(centre(detail_->muscleImageView->image()), Color::white(1));
    EXPECT_EQ(centre(detail_->muscleImageView2->image()), Color::rgb(1, 0, 1));
    showDetail("Shrug", 0);
    EXPECT_EQ(centre(detail_->muscleImageView->image()), Color::rgb(1, 0, 0));
    EXPECT_EQ(centre(detail_->muscleImageView2->image()), Color::rgb(0, 1, 0));
}

// A restored or imported row may name a folder or hold a NUL byte where a built-in names its
// pictures and muscles: the detail and the editor open with no picture and bare outlines.
TEST_F(ExerciseDetailViewControllerTest, PicturesNamedByAFolderOrANulByteShowNothing) {
    writeImage("muscleman-front-cut", Color::white(1));
    writeImage("muscleman-back-cut", Color::rgb(1, 0, 1));
    // Folders are created with the names a frame lookup would build from these image values, so a
    // lookup finds a directory rather than a picture.
    std::filesystem::create_directories(dataDirectory() / "shelf-1@2x.png");
    std::filesystem::create_directories(dataDirectory() / "rack-1.png");
    insertExercise("Shelf", "Back", "PMMMMM", "12");
    insertExercise("Rack", "Back", "PMMMMM", "13");
    execute("UPDATE EXERCISE SET image = '" + (dataDirectory() / "shelf").string() +
            "' WHERE name = 'Shelf'");
    execute(
        "UPDATE EXERCISE SET image = char(0), primary_muscle = char(0), secondary_muscle = char(0) "
        "WHERE name = 'Rack'");
    // Adds a third row whose image names the rack path, where the folder "rack-1.png" exists, and
    // keeps the default muscle values.
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, secondary_muscle, icon, image, id) "
        "SELECT 'Stand', 'Back', 'PMMMMM', 'SMMMMM', 'icon', '" +
        (dataDirectory() / "rack").string() + "', '14'");

    // For every row the detail shows no frames and the front outline, the back figure still has
    // some image, and the editor opened from it has no picture.
    for (const std::string name : {"Shelf", "Rack", "Stand"}) {
        SCOPED_TRACE(name);
        showDetail(name, 0);
        EXPECT_TRUE(detail_->descriptionImageView->animationImages().empty());
        EXPECT_EQ(centre(detail_->muscleImageView->image()), Color::white(1));
        EXPECT_TRUE(detail_->muscleImageView2->image());
        chooseMenuItem("Edit");
        auto editor = std::dynamic_pointer_cast<ExerciseAddViewController>(navigation_->topViewController());
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->exerciseImageView->image());
    }
}

// On a phone, segment 0 shows only the description picture, segment 1 shows both figures and
// segment 2 shows only the text. Returning to 0 restores the first layout.
TEST_F(ExerciseDetailViewControllerTest, SegmentsShowOnePartOnPhonesAndAllPartsOnTablets) {
    insertExercise("Curl", "Arms");
    showDetail("Curl", 0);
    EXPECT_THAT(partAlphas(), ElementsAre(1, 0, 0, 0));
    for (const auto& [segment, alphas] : std::vector<std::pair<long, std::vector<double>>>{
             {1, {0, 1, 1, 0}}, {2, {0, 0, 0, 1}}, {0, {1, 0, 0, 0}}}) {
        auto event = platform::Event::of("segment", detail_->menuSegmentedControl->id());
        event.index = segment;
        ASSERT_TRUE(driver_->apply(event).accepted);
        EXPECT_EQ(partAlphas(), alphas) << "segment " << segment;
    }

    // A tablet has no segments to choose between, so all four parts are opaque, and the name label
    // turns orange.
    platform::Device::setCurrent(platform::Device::tablet());
    showDetail("Curl", 0);
    EXPECT_THAT(partAlphas(), ElementsAre(1, 1, 1, 1));
    EXPECT_EQ(detail_->exerciseName->textColor(), KVStyle::orangeColor());
}

// Under tag 0 the log screen gets a fixed workout name. Under tag 1 it gets "Monday", the
// workoutName handed to the detail. Every list holds one entry for the single exercise: its
// separator flag is "NO" and its last weight is empty.
TEST_F(ExerciseDetailViewControllerTest, AddLogNamesTheWorkoutByTab) {
    insertExercise("Curl", "Arms", "Biceps Brachii", "12");
    for (const auto& [tag, workout] :
         std::vector<std::pair<long, std::string>>{{0, "sommmmme workkkkkout"}, {1, "Monday"}}) {
        showDetail("Curl", tag, "Monday");
        chooseMenuItem("Add log");
        auto log = std::dynamic_pointer_cast<ExerciseAddLogViewController>(navigation_->topViewController());
        ASSERT_TRUE(log) << "tab " << tag;
        EXPECT_EQ(log->workoutName, workout);
        EXPECT_THAT(log->exerciseListForWorkout, ElementsAre("Curl"));
        EXPECT_THAT(log->exerciseMusclegroupArray, ElementsAre("Arms"));
        EXPECT_THAT(log->exerciseIDsArray, ElementsAre("12"));
        EXPECT_THAT(log->separatorArray, ElementsAre("NO"));
        EXPECT_THAT(log->lastWeightArray, ElementsAre(""));
        EXPECT_FALSE(log->dateChanged);
        EXPECT_EQ(log->dateForDB, KVStyle::currentDateWithOffset());
        // Tag 0 runs first, so the health prompt is answered there. The tag 1 pass does not look
        // for it again.
        if (tag == 0) {
            // Set logging asks once for health access.
            settle();
            ASSERT_TRUE(driver_->alertActionTitled("Allow"));
        }
    }
}

// Set logging opened from the detail, then on another tab the exercise is renamed, or renamed
// while another takes its name (A renamed "Zed Curl", then B renamed "Curl"): a set logged on the
// first tab is not stored under a name that no longer is its exercise's; the person is told.
TEST_F(ExerciseDetailViewControllerTest, SetLoggingStoresNoSetForAnExerciseRenamedMeanwhile) {
    // Two cases: A is renamed, or A is renamed and B then takes A's old name. In both, the name
    // the log screen holds no longer belongs to exercise 12 when the set is added.
    for (const std::vector<std::string>& changes :
         {std::vector<std::string>{"UPDATE EXERCISE SET name = 'Zed Curl' WHERE name = 'Curl'"},
          std::vector<std::string>{"UPDATE EXERCISE SET name = 'Zed Curl' WHERE name = 'Curl'",
                                   "UPDATE EXERCISE SET name = 'Curl' WHERE name = 'Hammer Curl'"}}) {
        SCOPED_TRACE(changes.back());
        // Both tables are emptied, so each case starts from the same two rows and an empty log.
        execute("DELETE FROM EXERCISE");
        execute("DELETE FROM LOG");
        insertExercise("Curl", "Arms", "Biceps Brachii", "12");
        insertExercise("Hammer Curl", "Arms", "Biceps Brachii", "13");
        showDetail("Curl", 0);
        chooseMenuItem("Add log");
        auto log = std::dynamic_pointer_cast<ExerciseAddLogViewController>(navigation_->topViewController());
        ASSERT_TRUE(log);
        settle();
        // The prompt may already have been answered in the first case, so its absence is accepted.
        if (driver_->alertActionTitled("Allow")) {
            settle();
        }
        // The renames run after the log screen is open and before the set is typed, as they would
        // from another tab.
        for (const auto& change : changes) {
            execute(change);
        }
        ASSERT_TRUE(driver_->typeInto(log->weightTextField->id(), "50")) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->typeInto(log->repsTextField->id(), "10")) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->tap(log->addButton->id())) << driver_->lastResult().reason;
        settle();

        // No set is stored under the stale name, and the person sees the changed-meanwhile text
        // instead.
        EXPECT_EQ(value("SELECT count(*) FROM LOG"), "0");
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        waitOutStatusMessages();
    }
}

// The full edition offers four actions. "Add to workout" pushes the workout screen in adding mode
// and hands it all ten columns in order, with insertExercise's defaults for the unset ones. The
// menu closes as it does so.
TEST_F(ExerciseDetailViewControllerTest, MenuOffersItsActionsByEditionAndAddToWorkoutHandsTheRecord) {
    insertExercise("Curl", "Arms", "Biceps Brachii", "12");
    showDetail("Curl", 0);
    ASSERT_TRUE(driver_->tap(detail_->rightButton->view()->id()));
    EXPECT_THAT(menuTitles(), ElementsAre("Edit", "Add log", "Add to workout", "Graph"));
    ASSERT_TRUE(driver_->tapText("Add to workout"));
    settle();
    auto workouts = std::dynamic_pointer_cast<WorkoutViewController>(navigation_->topViewController());
    ASSERT_TRUE(workouts);
    EXPECT_TRUE(workouts->addingToWorkout);
    EXPECT_THAT(workouts->exerciseArray, ElementsAre("Curl", "Arms", "Biceps Brachii", "SMMMMM", "icon",
                                                     "image", "video", "description", "skill", "12"));
    EXPECT_FALSE(detail_->dropDownMenu->isShown());

    // The Torsa edition has no "Add log" entry; the other three keep their order.
    useEdition(KVConstants::kTorsaBundleID);
    showDetail("Curl", 0);
    ASSERT_TRUE(driver_->tap(detail_->rightButton->view()->id()));
    EXPECT_THAT(menuTitles(), ElementsAre("Edit", "Add to workout", "Graph"));
}

// The menu goes with the screen that opened it, at once, and gives its bar button back: after a
// switch to another tab and back, and over the screen the stack shows next.
TEST_F(ExerciseDetailViewControllerTest, TheMenuGoesWhenItsScreenGoes) {
    // Each case removes the detail from view in a different way and then brings it back. The menu
    // must be gone right after it leaves, before any settle, and must open again once the detail
    // is back.
    insertExercise("Curl", "Arms");
    struct Case {
        std::string what;
        std::function<void(platform::TabBarController&)> leave;
        std::function<void(platform::TabBarController&)> comeBack;
    };
    const std::vector<Case> cases = {
        {"another tab", [this](auto&) { ASSERT_TRUE(driver_->tapTab(1)); },
         [this](auto&) { ASSERT_TRUE(driver_->tapTab(0)); }},
        {"another tab chosen by the program", [](auto& tabs) { tabs.setSelectedIndex(1); },
         [](auto& tabs) { tabs.setSelectedIndex(0); }},
        {"a screen pushed over it",
         [this](auto&) {
             navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
         },
         [this](auto&) { navigation_->popViewController(false); }},
        {"the stack back at its root", [this](auto&) { navigation_->popToRootViewController(false); },
         [this](auto&) { navigation_->pushViewController(detail_, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tab controller with two stacks is built for every case, so no menu or bar state
        // carries over from the one before.
        delegate_->exerciseNameForDB = "Curl";
        detail_ = std::make_shared<ExerciseDetailViewController>();
        navigation_ = platform::NavigationController::create();
        navigation_->setViewControllers({std::make_shared<platform::ViewController>(), detail_}, false);
        navigation_->setTabBarItem(platform::TabBarItem::create("Tab", std::nullopt, std::nullopt, 0));
        auto other = platform::NavigationController::create(std::make_shared<platform::ViewController>());
        other->setTabBarItem(platform::TabBarItem::create("Other", std::nullopt, std::nullopt, 1));
        auto tabs = std::make_shared<platform::TabBarController>();
        tabs->setViewControllers({navigation_, other});
        window_->setRootViewController(tabs);
        settle();
        ASSERT_TRUE(driver_->tap(detail_->rightButton->view()->id()));
        ASSERT_TRUE(detail_->dropDownMenu->isShown());

        c.leave(*tabs);
        // Checked before settle, so the menu's removal must happen immediately when the screen
        // leaves, not in a later layout pass.
        EXPECT_TRUE(driver_->findType("DropDownMenu").empty());
        EXPECT_FALSE(detail_->dropDownMenu->isShown());
        settle();
        c.comeBack(*tabs);
        settle();
        EXPECT_TRUE(driver_->findType("DropDownMenu").empty());
        // Leaving with the menu open must not leave the bar button hidden.
        EXPECT_FALSE(detail_->rightButton->view()->isHidden()) << "the menu button is back in the bar";
        EXPECT_TRUE(driver_->tap(detail_->rightButton->view()->id())) << driver_->lastResult().reason;
        EXPECT_TRUE(detail_->dropDownMenu->isShown()) << "the menu opens again";
    }
}

// With addLogClick set and the detail presented inside its own navigation controller, the only
// right bar item is a system Done button. Tapping it dismisses the presentation entirely.
TEST_F(ExerciseDetailViewControllerTest, OpenedFromSetLoggingOffersOnlyDone) {
    insertExercise("Curl", "Arms");
    delegate_->exerciseNameForDB = "Curl";
    detail_ = std::make_shared<ExerciseDetailViewController>();
    detail_->addLogClick = true;
    showStack({std::make_shared<platform::ViewController>()}, 0)
        ->presentViewController(platform::NavigationController::create(detail_), false);
    settle();
    auto done = detail_->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done && done->systemItem() == platform::BarButtonSystemItem::Done);
    ASSERT_TRUE(driver_->tap(done->view()->id()));
    settle();
    EXPECT_TRUE(window_->presentedControllers().empty());
}

// The graph setting is read from the app group's defaults. With it off, landscape presents
// nothing. With it on, landscape presents a graph of this exercise.
TEST_F(ExerciseDetailViewControllerTest, TurningThePhoneShowsTheGraphOnlyWhenTheSettingAsks) {
    auto& group = platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    group.setBool("graphRotateSettings", false);
    insertExercise("Curl", "Arms");
    showDetail("Curl", 0);
    turnDevice(DeviceOrientation::LandscapeLeft);
    EXPECT_FALSE(presented());
    turnDevice(DeviceOrientation::Portrait);

    group.setBool("graphRotateSettings", true);
    turnDevice(DeviceOrientation::LandscapeRight);
    auto graph = std::dynamic_pointer_cast<GraphController>(presented());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->exerciseName, "Curl");
    // Face-up is neither portrait nor landscape, so the graph that is showing stays.
    turnDevice(DeviceOrientation::FaceUp);
    EXPECT_EQ(presented(), graph);
    // Returning upright dismisses the graph.
    turnDevice(DeviceOrientation::PortraitUpsideDown);
    EXPECT_FALSE(presented());

    // When the detail already presents another controller, turning the device neither replaces nor
    // dismisses it.
    detail_->presentViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    turnDevice(DeviceOrientation::LandscapeLeft);
    turnDevice(DeviceOrientation::Portrait);
    EXPECT_TRUE(presented());
}

// Two tabs are built, each rooted on a PreviewHost, tagged 0 and 1. A long press on each host's
// view opens a preview of the detail, and the titles of its preview actions are collected. Tab 0
// offers every action and tab 1 offers only Graph. Choosing Graph presents nothing; it posts a
// notification for the list to handle.
TEST_F(ExerciseDetailViewControllerTest, PeekOffersTheTabsActionsAndGraphIsHandedToTheList) {
    insertExercise("Curl", "Arms");
    delegate_->exerciseNameForDB = "Curl";
    auto tabs = std::make_shared<platform::TabBarController>();
    std::vector<std::shared_ptr<PreviewHost>> hosts;
    std::vector<std::shared_ptr<platform::ViewController>> stacks;
    for (long tag : {0, 1}) {
        hosts.push_back(std::make_shared<PreviewHost>());
        auto stack = platform::NavigationController::create(hosts.back());
        stack->setTabBarItem(platform::TabBarItem::create("Tab", std::nullopt, std::nullopt, tag));
        stacks.push_back(stack);
    }
    tabs->setViewControllers(stacks);
    window_->setRootViewController(tabs);
    settle();
    std::vector<std::string> graphs;
    // Records each notification as its name followed by the string object it carries, which is the
    // exercise's name. The values that addObserver returns are held until the test ends.
    auto observe = [&graphs](const std::string& name) {
        return platform::NotificationCenter::defaultCenter().addObserver(
            name, [&graphs, name](const platform::Notification& note) {
                graphs.push_back(name + " " + std::any_cast<std::string>(note.object));
            });
    };
    auto exercises = observe("loadGraphExerciseList");
    auto workouts = observe("loadGraphWorkoutExerciseList");

    for (std::size_t tab = 0; tab < 2; ++tab) {
        ASSERT_TRUE(driver_->tapTab(long(tab)));
        // Preview registration happens after the tab is selected, on that tab's host view.
        hosts[tab]->registerForPreviewing(hosts[tab], hosts[tab]->view());
        ASSERT_TRUE(driver_->apply(platform::Event::of("longPress", hosts[tab]->view()->id())).accepted);
        std::vector<std::string> titles;
        for (const auto& node : driver_->findType("PreviewActions")) {
            for (const auto& child : node["children"]) {
                titles.push_back(child.value("title", ""));
            }
        }
        if (tab == 0) {
            EXPECT_THAT(titles, ElementsAre("Edit", "Add log", "Add to workout", "Graph"));
        } else {
            EXPECT_THAT(titles, ElementsAre("Graph"));
        }
        ASSERT_TRUE(driver_->tapText("Graph"));
        settle();
        EXPECT_TRUE(window_->presentedControllers().empty());
    }
    // Graph posts loadGraphExerciseList from tab 0 and loadGraphWorkoutExerciseList from tab 1,
    // each carrying the exercise's name.
    EXPECT_THAT(graphs, ElementsAre("loadGraphExerciseList Curl", "loadGraphWorkoutExerciseList Curl"));
}

// A rename saved in the editor pops back to the detail, which then shows the new name in its label
// and in the first entry of its exerciseArray.
TEST_F(ExerciseDetailViewControllerTest, RenameOnTheEditScreenShowsWhenTheDetailReturns) {
    insertExercise("Curl", "Arms");
    showDetail("Curl", 0);
    chooseMenuItem("Edit");
    auto editor = std::dynamic_pointer_cast<ExerciseAddViewController>(navigation_->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->exerciseNameTextField->text(), "Curl");
    ASSERT_TRUE(driver_->typeInto(editor->exerciseNameTextField->id(), "Spider Curl"));
    ASSERT_TRUE(driver_->tap(editor->saveButton->view()->id()));
    settle();
    EXPECT_EQ(navigation_->topViewController(), detail_);
    EXPECT_EQ(detail_->exerciseName->text(), "Spider Curl");
    EXPECT_EQ(detail_->exerciseArray[0], "Spider Curl");
}

}  // namespace
