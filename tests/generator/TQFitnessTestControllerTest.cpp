/*
 * Drives the fitness test controller through its eight pages over a root view controller, on a
 * phone and, through a subclass, on a tablet. Pages move on when the UI driver taps each page's
 * continue button, and the fake clock is advanced for the two timed exercises. Results land in the
 * group defaults, and finishing writes a workout and schedules the next test. The failure cases
 * make the defaults or the database unwritable and check that the page stays with its values, so a
 * second press succeeds once writing works again. An observer set up in SetUp records the two
 * notifications of interest.
 */
#include "generator/TQFitnessTestController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "app/Kelvaro2AppDelegate.h"
#include "core/HeldWriteLock.h"
#include "core/KVDefaults.h"
#include "core/SettingsChange.h"
#include "core/WriteFailure.h"
#include "exercises/CatalogueScreenTest.h"
#include "generator/TQDefaultView.h"
#include "generator/TQKeychain.h"
#include "generator/TQPersonalDataView.h"
#include "generator/TQTestExerciseView.h"
#include "logging/WorkoutTimer.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"

namespace {

const char* const kTestKeys[] = {"kTestPushUp", "kTestWallSit", "kTestPlank", "kUserGoal"};

class TQFitnessTestControllerTest : public CatalogueScreenTest {
protected:
    void SetUp() override {
        CatalogueScreenTest::SetUp();
        // Keychain items are kept in this test's own data directory.
        platform::Keychain::setFolder(dataDirectory() / "keychain");
        root_ = std::make_shared<platform::ViewController>();
        window_->setRootViewController(root_);
        // An empty name observes every notification; only reloadExercise and
        // WorkoutGeneratedSuccessfully are kept, in the order they were posted.
        observation_ = platform::NotificationCenter::defaultCenter().addObserver(
            "", [this](const platform::Notification& notification) {
                if (notification.name == "reloadExercise" ||
                    notification.name == "WorkoutGeneratedSuccessfully") {
                    posted_.push_back(notification.name);
                }
            });
    }
    void TearDown() override {
        // The observer captures this, so it is dropped first; the controller is released before
        // the base TearDown, and the keychain folder is cleared.
        observation_.reset();
        test_.reset();
        platform::Keychain::setFolder({});
        CatalogueScreenTest::TearDown();
    }

    void show() {
        // Each show makes a new controller over root and lets it settle, so a test that shows
        // twice replaces the earlier controller.
        test_ = std::make_shared<TQFitnessTestController>(root_);
        test_->show();
        settle();
    }
    // The button of the page on screen.
    void pressContinue(TQPageView& page) {
        ASSERT_TRUE(driver_->tap(page.buttonContinue->id())) << driver_->lastResult().reason;
        settle();
    }
    // Pages are read by index: 0 to 3 come before the exercise pages (4 push-ups, 5 wall sit, 6
    // plank), and 7 ends the test. at() throws for an index past the last page.
    std::shared_ptr<TQPageView> page(long index) const { return test_->pageViews.at(std::size_t(index)); }
    std::shared_ptr<TQTestExerciseView> exercisePage(long index) const {
        // Yields an empty pointer when the page is not an exercise page.
        return std::dynamic_pointer_cast<TQTestExerciseView>(page(index));
    }
    // The push-up page moves through the push-up's pictures between its whole instructions and the
    // field; the wall sit and the plank, which have no pictures, show none.
    void expectPushUpPictureBetweenInstructionsAndField() {
        show();
        auto pushUps = exercisePage(4);
        ASSERT_TRUE(pushUps->exerciseImageView);
        EXPECT_TRUE(pushUps->exerciseImageView->isAnimating());
        EXPECT_EQ(pushUps->exerciseImageView->animationImages().size(), 2u);
        const auto text = pushUps->exerciseDescriptionTextView;
        const auto picture = pushUps->exerciseImageView->frame();
        // The instructions must fit their view, and the picture, at least 60 points high, must sit
        // between them and the result field.
        EXPECT_LE(text->contentSize().height, text->frame().height()) << "the instructions are not cut";
        EXPECT_GE(picture.height(), 60);
        EXPECT_GE(picture.minY(), text->frame().maxY());
        EXPECT_LE(picture.maxY(), pushUps->resultField->frame().minY());
        EXPECT_FALSE(exercisePage(5)->exerciseImageView);
        EXPECT_FALSE(exercisePage(6)->exerciseImageView);
    }
    // The personal page names its age wheel just above it, under the gender choice.
    void expectAgeNamedAboveItsWheel() {
        show();
        auto personal = std::dynamic_pointer_cast<TQPersonalDataView>(page(1));
        ASSERT_TRUE(personal && personal->ageLabel);
        // Layout is forced so the frames read below are current.
        personal->layoutIfNeeded();
        EXPECT_EQ(personal->ageLabel->text(), "Age");
        EXPECT_FALSE(personal->ageLabel->isHidden());
        const auto label = personal->ageLabel->frame();
        EXPECT_GE(label.minY(), personal->genderControl->frame().maxY());
        // The label's bottom meets the wheel's top exactly.
        EXPECT_EQ(label.maxY(), personal->agePicker->frame().minY());
        // The label must be at least as tall as its text needs at its width.
        EXPECT_GE(label.height(), personal->ageLabel->sizeThatFits({label.width(), 1000}).height);
    }
    // Every page up to the last, with 22 push-ups and 5 seconds of wall sit and of plank.
    void takeTheTestUpToTheLastPage() {
        show();
        // Pages 0 to 3 need only Continue, which accepts the default gender, age and goal.
        for (long index = 0; index < 4; ++index) {
            pressContinue(*page(index));
        }
        ASSERT_TRUE(driver_->typeInto(exercisePage(4)->resultField->id(), "22"));
        pressContinue(*page(4));
        for (long index : {5, 6}) {
            // The first press starts the clock, 5 s pass, and the second press stops it and stores
            // 5.
            pressContinue(*page(index));
            platform::Clock::advance(5);
            settle();
            pressContinue(*page(index));
        }
        ASSERT_EQ(currentPage(), 7);
    }
    // The page cuts a button title wider than the place the button gives it.
    void expectSkipTitleWholeInEachLanguage() {
        for (const auto& [language, title] : {std::pair{"en", "Skip"}, std::pair{"de", "Überspringen"}}) {
            SCOPED_TRACE(language);
            // The language is switched and the string tables reloaded before show, so the new
            // controller gets the translated title.
            platform::Locale::setSystemLanguages({language});
            platform::Bundle::main().reloadStringTables();
            show();
            const auto intro = test_->welcomeView;
            const auto skip = intro->skipButton();
            intro->layoutIfNeeded();
            skip->layoutIfNeeded();
            EXPECT_EQ(skip->titleForState(platform::ControlStateNormal), title);
            const auto place = skip->titleLabel()->frame();
            // The measured title must fit its label, the label must lie within the button, and the
            // button within the intro view.
            EXPECT_LE(platform::TextMeasurer::sizeOfText(title, skip->titleLabel()->font()).width,
                      place.width());
            EXPECT_GE(place.minX(), 0);
            EXPECT_LE(place.maxX(), skip->bounds().width());
            EXPECT_GE(skip->frame().minX(), 0);
            EXPECT_LE(skip->frame().maxX(), intro->bounds().width());
            // Skipping closes the test, so the next language starts from a fresh show.
            ASSERT_TRUE(driver_->tap(skip->id())) << driver_->lastResult().reason;
            settle();
        }
    }
    long currentPage() const { return test_->welcomeView->currentPageIndex(); }
    int workouts() const {
        // Counts the rows of the WORKOUT table that have no exercise name.
        return std::stoi(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NULL"));
    }

    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<TQFitnessTestController> test_;
    platform::ObservationToken observation_;
    std::vector<std::string> posted_;
};

TEST_F(TQFitnessTestControllerTest, ATestTakenToTheEndGeneratesOneWorkoutAndSchedulesTheNext) {
    // A running workout timer and its stored start date are set up so the end of the test can show
    // that both are cleared.
    delegate_->workoutTimer = std::make_unique<WorkoutTimer>();
    delegate_->workoutTimer->start();
    KVDefaults::group().setDouble("WKworkoutTimerStartDate", 1.0);
    show();
    ASSERT_TRUE(test_->welcomeView);
    // The test fills the root's view and keeps the screen from dimming while it is shown.
    EXPECT_EQ(test_->welcomeView->superview().get(), root_->view().get());
    EXPECT_EQ(test_->welcomeView->frame(), root_->view()->bounds());
    EXPECT_TRUE(platform::Application::shared().isIdleTimerDisabled());
    EXPECT_EQ(test_->welcomeView->numberOfPages(), 8);

    pressContinue(*page(0));
    EXPECT_EQ(currentPage(), 1);
    // Leaving the personal page stores the defaults male and 30 and posts reloadExercise once.
    pressContinue(*page(1));
    EXPECT_EQ(KVDefaults::group().stringForKey("userGender"), "male");
    EXPECT_EQ(KVDefaults::group().integerForKey("userAge"), 30);
    EXPECT_THAT(posted_, ::testing::ElementsAre("reloadExercise"));
    pressContinue(*page(2));
    EXPECT_EQ(KVDefaults::group().stringForKey("kUserGoal"), "Fat loss");
    EXPECT_EQ(posted_.size(), 1u) << "leaving the goal page posts nothing";
    pressContinue(*page(3));
    EXPECT_EQ(currentPage(), 4);

    auto pushUps = std::dynamic_pointer_cast<TQTestExerciseView>(page(4));
    ASSERT_TRUE(driver_->typeInto(pushUps->resultField->id(), "22"));
    // The typed 22 is stored as the push-up result when the page is left.
    pressContinue(*pushUps);
    EXPECT_EQ(KVDefaults::group().integerForKey("kTestPushUp"), 22);

    auto wallSit = page(5);
    EXPECT_FALSE(wallSit->buttonContinue->isHidden()) << "shown once the tests began";
    // On the timed pages the first press starts the clock and the second stops it and stores the
    // elapsed seconds, here 40.
    pressContinue(*wallSit);
    platform::Clock::advance(40);
    settle();
    pressContinue(*wallSit);
    EXPECT_EQ(KVDefaults::group().integerForKey("kTestWallSit"), 40);

    const auto soundsBefore = platform::DeviceOutputs::ofKind("sound").size();
    auto plank = page(6);
    pressContinue(*plank);
    // One-second steps let the plank's timer give its signals as it passes 15 and 30 s; 31 is
    // stored.
    for (int second = 0; second < 31; ++second) {
        platform::Clock::advance(1);
        settle();
    }
    EXPECT_EQ(platform::DeviceOutputs::ofKind("sound").size(), soundsBefore + 2) << "a signal at 15 and 30 s";
    pressContinue(*plank);
    EXPECT_EQ(KVDefaults::group().integerForKey("kTestPlank"), 31);
    EXPECT_EQ(currentPage(), 7);

    const auto finishedAt = platform::Clock::now();
    pressContinue(*page(7));
    settle();
    EXPECT_EQ(workouts(), 1);
    // The next test is scheduled 2592000 seconds, thirty days, after the moment the last page was
    // left.
    EXPECT_EQ(TQFitnessTestController::nextDateForFitnessTest(), finishedAt.addingSeconds(2592000));
    // Making the workout clears the stored timer start and stops the running timer.
    EXPECT_FALSE(KVDefaults::group().objectForKey("WKworkoutTimerStartDate"));
    EXPECT_FALSE(delegate_->workoutTimer->isActive());
    EXPECT_EQ(std::count(posted_.begin(), posted_.end(), "WorkoutGeneratedSuccessfully"), 1);
    // The screen may dim again, and the test view has been removed.
    EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
    EXPECT_FALSE(test_->welcomeView->superview());
}

// The workout cannot be stored as the test finishes (another program holds the database's write
// lock): the person is told, and the test stays on its last page with its results, so that "Done"
// once the database is free makes the workout without the test taken again.
TEST_F(TQFitnessTestControllerTest, AWorkoutThatCouldNotBeStoredKeepsTheTestAndItsResults) {
    takeTheTestUpToTheLastPage();
    {
        // While the lock is held the workout cannot be written; the lock is released at the end of
        // this block.
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        pressContinue(*page(7));
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
    }
    EXPECT_EQ(workouts(), 0);
    EXPECT_TRUE(test_->welcomeView->superview()) << "the test is still shown";
    EXPECT_EQ(currentPage(), 7);
    EXPECT_EQ(KVDefaults::group().integerForKey("kTestPushUp"), 22);
    // No next date is set until a workout has been made.
    EXPECT_FALSE(TQFitnessTestController::nextDateForFitnessTest());
    EXPECT_EQ(std::count(posted_.begin(), posted_.end(), "WorkoutGeneratedSuccessfully"), 0);

    // Pressed again once the lock is gone, the same button makes the workout from the stored
    // results.
    pressContinue(*page(7));
    settle();
    EXPECT_EQ(workouts(), 1);
    EXPECT_FALSE(test_->welcomeView->superview());
    EXPECT_TRUE(TQFitnessTestController::nextDateForFitnessTest());
    EXPECT_EQ(std::count(posted_.begin(), posted_.end(), "WorkoutGeneratedSuccessfully"), 1);
}

// A page whose result cannot be written (a full disk) tells so and stays, so that its button can
// be pressed again once there is room.
TEST_F(TQFitnessTestControllerTest, APageWhoseResultCannotBeWrittenStays) {
    show();
    pressContinue(*page(0));
    auto& group = KVDefaults::group();
    const struct {
        long page;
        const char* key;
    } cases[] = {{1, "userAge"}, {2, "kUserGoal"}, {3, nullptr}, {4, "kTestPushUp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_EQ(currentPage(), c.page);
        if (c.page == 4) {
            ASSERT_TRUE(driver_->typeInto(exercisePage(4)->resultField->id(), "22"));
        }
        if (c.key) {
            // Each storing page is first tried against an unwritable store: it reports, stays and
            // writes nothing. Clearing the file path lets the second press store and move on.
            makeUnwritable(group);
            pressContinue(*page(c.page));
            EXPECT_EQ(statusMessage(), SettingsChange::kDefaultText);
            EXPECT_EQ(currentPage(), c.page);
            EXPECT_FALSE(group.objectForKey(c.key));
            std::filesystem::remove_all(group.filePath());
        }
        pressContinue(*page(c.page));
        EXPECT_EQ(currentPage(), c.page + 1);
    }
    // The push-up value typed before the failed press is kept, and the retry stores it.
    EXPECT_EQ(group.integerForKey("kTestPushUp"), 22);
}

// The wall sit's or the plank's time cannot be written as the clock is stopped: the clock stays
// stopped at the time taken, and the button no longer offers to stop it but to enter that time,
// which its next press does once there is room.
TEST_F(TQFitnessTestControllerTest, ATimedResultThatCannotBeWrittenIsOfferedForEntry) {
    show();
    for (long index = 0; index < 4; ++index) {
        pressContinue(*page(index));
    }
    ASSERT_TRUE(driver_->typeInto(exercisePage(4)->resultField->id(), "22"));
    pressContinue(*page(4));
    auto& group = KVDefaults::group();
    for (const auto& [index, key] : {std::pair{5L, "kTestWallSit"}, std::pair{6L, "kTestPlank"}}) {
        SCOPED_TRACE(key);
        auto exercise = exercisePage(index);
        ASSERT_EQ(currentPage(), index);
        // The first press starts timing, and the button then reads Stop.
        pressContinue(*exercise);
        EXPECT_EQ(exercise->buttonContinue->currentTitle(), "Stop");
        platform::Clock::advance(12);
        settle();
        makeUnwritable(group);
        // Stopping after 12 s while the store is unwritable stops the clock, keeps the 12 s and
        // retitles the button Enter.
        pressContinue(*exercise);
        EXPECT_EQ(statusMessage(), SettingsChange::kDefaultText);
        EXPECT_FALSE(exercise->isTiming());
        EXPECT_EQ(exercise->buttonContinue->currentTitle(), "Enter");
        // Five more seconds leave the shown time unchanged, because the clock is stopped.
        platform::Clock::advance(5);
        settle();
        EXPECT_EQ(exercise->timeLabel->text(), "0:12") << "the clock shows the time that waits";
        EXPECT_EQ(currentPage(), index);

        std::filesystem::remove_all(group.filePath());
        // With the store writable again, Enter stores the kept 12 and moves to the next page.
        pressContinue(*exercise);
        EXPECT_EQ(group.integerForKey(key), 12);
        EXPECT_EQ(currentPage(), index + 1);
    }
}

TEST_F(TQFitnessTestControllerTest, ThePushUpPageShowsThePushUpOnAPhone) {
    expectPushUpPictureBetweenInstructionsAndField();
}

TEST_F(TQFitnessTestControllerTest, TheAgeWheelIsNamedOnAPhone) {
    expectAgeNamedAboveItsWheel();
}

TEST_F(TQFitnessTestControllerTest, TheSkipButtonShowsItsTitleWholeOnAPhone) {
    expectSkipTitleWholeInEachLanguage();
}

class TQFitnessTestOnATabletTest : public TQFitnessTestControllerTest {
protected:
    // After the phone setup the device becomes a tablet, the window takes the tablet's screen
    // size, and the root is set again so that layout follows the tablet.
    void SetUp() override {
        TQFitnessTestControllerTest::SetUp();
        platform::Device::setCurrent(platform::Device::tablet());
        window_->setFrame(platform::Device::current().screenBounds());
        window_->setRootViewController(root_);
        settle();
    }
    void TearDown() override {
        TQFitnessTestControllerTest::TearDown();
        // The phone is restored after the base TearDown, so later tests start on a phone.
        platform::Device::setCurrent(platform::Device::phone());
    }
};

TEST_F(TQFitnessTestOnATabletTest, SkippingChangesNothingAndGivesTheScreenBack) {
    // A stored push-up result of 7 must survive skipping.
    KVDefaults::group().setInteger("kTestPushUp", 7);
    show();
    ASSERT_TRUE(test_->backgroundView);
    // On a tablet the test is a 665 by 500 panel, with a backdrop view added to the root's view.
    EXPECT_EQ(test_->welcomeView->frame().size, (platform::Size{665, 500}));
    EXPECT_EQ(test_->backgroundView->superview().get(), root_->view().get());

    ASSERT_TRUE(driver_->tap(test_->welcomeView->skipButton()->id())) << driver_->lastResult().reason;
    settle();
    EXPECT_FALSE(test_->welcomeView->superview());
    EXPECT_FALSE(platform::Application::shared().isIdleTimerDisabled());
    // Skipping removes both the panel and the backdrop and stores nothing: no workout, no changed
    // result and no next date.
    EXPECT_TRUE(root_->view()->subviews().empty()) << "the backdrop is gone";
    EXPECT_EQ(workouts(), 0);
    EXPECT_EQ(KVDefaults::group().integerForKey("kTestPushUp"), 7);
    EXPECT_FALSE(TQFitnessTestController::nextDateForFitnessTest());
}

TEST_F(TQFitnessTestOnATabletTest, TheAgeWheelIsNamedOnATablet) {
    expectAgeNamedAboveItsWheel();
}

TEST_F(TQFitnessTestOnATabletTest, TheSkipButtonShowsItsTitleWholeOnATablet) {
    expectSkipTitleWholeInEachLanguage();
}

TEST_F(TQFitnessTestOnATabletTest, ThePushUpPageShowsThePushUpOnATablet) {
    expectPushUpPictureBetweenInstructionsAndField();
}

}  // namespace
