/*
 * Tests the URL commands of the launched application, from parsing a command URL to the effect of
 * each command on the database, the defaults and the presented screens. Most tests call launch()
 * and then openURL(). The ordering tests call launch(false), send commands, and only then call
 * finishLaunch(), to check what is deferred until the start completes. URLCommandsTest adds
 * read-only helpers over the fixture's value() queries and the tab controller, so each test can
 * compare counts from before and after a command. Editions are switched with useEdition() before
 * launch(), and the catalogue suite is run once for each bundle ID.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/KVCommandURL.h"
#include "app/LaunchedApplication.h"
#include "app/TabBarViewController.h"
#include "catalog/KVCatalogManager.h"
#include "core/HeldWriteLock.h"
#include "core/KVTableSettings.h"
#include "core/WriteFailure.h"
#include "generator/PersonalWorkoutViewController.h"
#include "generator/TQFitnessTestController.h"
#include "generator/TQWorkoutGenerator.h"
#include "platform/components/IntroView.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/NavigationController.h"
#include "settings/VXConvertWelcomeController.h"

namespace {

using ::testing::ElementsAre;

class URLCommandsTest : public LaunchedApplication {
protected:
    // Yields whatever the tab controller currently presents; a null pointer means no modal screen
    // is up.
    std::shared_ptr<platform::ViewController> presented() const {
        return delegate_->tabController->presentedViewController();
    }
    // value() returns the count as text, so stoi turns it into a number the tests can compare.
    int workoutRows() const { return std::stoi(value("SELECT count(*) FROM WORKOUT")); }
    int workoutRowsNamed(const std::string& name) const {
        // The name is spliced into the SQL literal as given, so it must equal the stored
        // workout_name exactly.
        return std::stoi(value("SELECT count(*) FROM WORKOUT WHERE workout_name = '" + name + "'"));
    }
    // Counts rows whose workout_exercise_name is NULL; in the data these tests check, that is one
    // header row per workout, so the number grows by one for each new workout, however many
    // exercises it has.
    int generatedWorkouts() const {
        return std::stoi(value("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name IS NULL"));
    }
};

TEST(KVCommandURLTest, ReadsHostPathAndQuery) {
    // Userinfo, port and fragment are dropped, "%72" in the host is decoded, and the path and
    // query are split off at '/' and '?'.
    const auto url = KVCommandURL::parse("kelvarovelde://user@insert%72outine1:80/importDatabase?AB-_=#top");
    EXPECT_EQ(url.scheme(), "kelvarovelde");
    EXPECT_EQ(url.host(), "insertroutine1");
    EXPECT_EQ(url.path(), "/importDatabase");
    EXPECT_EQ(url.query(), "AB-_=");
    // Without a path the path is an empty string, and without a '?' the query tests false.
    EXPECT_EQ(KVCommandURL::parse("kelvarovelde://changetabfirst").path(), "");
    EXPECT_FALSE(KVCommandURL::parse("kelvarovelde://changetabfirst").query());
    // Multi-byte UTF-8 escapes decode to one character.
    EXPECT_EQ(KVCommandURL::parse("kelvarovelde://caf%C3%A9").host(), "café");
    // "%41" becomes "A", while "%2x" lacks two hex digits and the trailing "%" has none, so both
    // stay literal.
    EXPECT_EQ(KVCommandURL::percentDecoded("%41%2x100%"), "A%2x100%");
}

class CatalogueCommandsOfEachEdition : public URLCommandsTest,
                                       public ::testing::WithParamInterface<const char*> {};

// Each command must install its workout once, whether the plain form or the form with the uuid()
// suffix comes first.
TEST_P(CatalogueCommandsOfEachEdition, InstallEachWorkoutOnceInPlainAndPersonalForm) {
    useEdition(GetParam());
    launch();
    const std::vector<std::pair<std::string, std::string>> table = {
        {"insertroutine1", "Abs Routine"},
        {"insertroutine2", "Arms Routine"},
        {"insert4daysplithome", "4-Day Split at Home"},
        {"insert3daysplithome", "3-Day Split at Home"},
        {"insert3daysplit", "3-Day Split at the Gym"},
        {"insertworkout1", "4-Day Split at the Gym"},
        {"insertroutinechest", "Chest Routine"},
        {"insertroutineback", "Back Routine"},
        {"insertroutineshoulders", "Shoulders Routine"},
        {"insertroutinelegs", "Legs Routine"},
        {"insertfatlossworkout", "Fat Loss Circuit"},
        {"inserthstworkout", "HST - Cycle 1"},
        {"beachbodyworkout", "Beach Body"},
        {"demoworkoutnew", "2-Day Split for Women"},
        {"bellyfat", "Belly Fat Burner at Home"},
        {"weightlossgymnew", "Fat Burner at the Gym"},
        {"ninfabopgym", "Legs, Bum and Tum at the Gym"},
        {"ninfagreatposture", "Great Posture"},
        {"ninfacoolgirl", "Strong and Toned"},
        {"ninfafitwithdumbbels", "Fit with Dumbbells"},
        {"ninfabackhome", "Healthy Back at Home"},
        {"ninfabackgym", "Healthy Back at the Gym"},
        {"ninfafatburnergym", "Fat Burner at the Gym"},
        {"ninfaleanwaist", "Slim Waist"},
        {"ninfafatburnerhome", "Fat Burner at Home"},
        {"ninfa3daysplit", "3-Day Split for Women"},
    };
    // Even indexes send the plain form first and odd indexes the suffixed form first, so each form
    // is tested as the installing call and as the repeat.
    for (size_t index = 0; index < table.size(); ++index) {
        const auto& [command, workout] = table[index];
        const std::string personal = "kelvarovelde://" + command + uuid();
        const std::string plain = "kelvarovelde://" + command;
        // These commands report false from openURL, yet still write their rows.
        EXPECT_FALSE(openURL(index % 2 ? personal : plain)) << command;
        EXPECT_GT(workoutRowsNamed(workout), 0) << command;
        const int rowsAfterFirst = workoutRows();
        // The repeat uses the other form, so a workout already present is not inserted again by
        // either spelling.
        EXPECT_FALSE(openURL(index % 2 ? plain : personal)) << command;
        EXPECT_EQ(workoutRows(), rowsAfterFirst) << command << ": a second call writes no row";
    }

    // Two exercises are removed so that insertexercisespart2 can be seen to put both back.
    execute("DELETE FROM EXERCISE WHERE id IN ('100071', '1000282')");
    openURL("kelvarovelde://insertexercisespart2");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id IN ('100071', '1000282')"), "2");
}

INSTANTIATE_TEST_SUITE_P(Editions, CatalogueCommandsOfEachEdition,
                         ::testing::Values(KVConstants::kVeldeBundleID, KVConstants::kOstraBundleID,
                                           KVConstants::kNinfaOstraBundleID, KVConstants::kNinfaVeldeBundleID,
                                           KVConstants::kTorsaBundleID));

// The host must be the command alone or the command followed by uuid() exactly; case changes, an
// extra character or digit, a shorter prefix and unknown hosts write nothing.
TEST_F(URLCommandsTest, OnlyTheExactCommandWithTheExactSuffixIsAccepted) {
    launch();
    std::string upperUUID = uuid();
    for (auto& c : upperUUID) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Guards the upper-case case: if uuid() had no letters, the first host would equal the
    // accepted suffix.
    ASSERT_NE(upperUUID, uuid());
    const int before = workoutRows();
    for (const std::string& host : std::vector<std::string>{
             "insertroutine1" + upperUUID, "insertroutine1" + uuid() + "0", "insertroutine10",
             "Insertroutine1", "INSERTROUTINE1", "insertroutine", std::string("nothing")}) {
        EXPECT_FALSE(openURL("kelvarovelde://" + host)) << host;
        EXPECT_EQ(workoutRows(), before) << host;
    }
}

// insertexercises only fills EXERCISE when it carries the uuid() suffix; the plain form leaves the
// emptied table empty.
TEST_F(URLCommandsTest, VeldeExercisesAreInsertedOnlyByThePersonalForm) {
    launch();
    execute("DELETE FROM EXERCISE");
    openURL("kelvarovelde://insertexercises");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "0");

    openURL("kelvarovelde://insertexercises" + uuid());
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id IN ('100071', '1000300')"), "2");
}

// The reverse of the exercise rule: the suffixed form presents nothing, and the plain form
// presents the mail composer.
TEST_F(URLCommandsTest, TheSupportMailAnswersOnlyThePlainCommand) {
    launch();
    openURL("kelvarovelde://mailalldata" + uuid());
    EXPECT_FALSE(presented());

    openURL("kelvarovelde://mailalldata");
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::MailComposer>(presented()));
}

// Before the start has finished, the command is held: kWhichTab stays 0 until finishLaunch()
// stores 1. The current run keeps tab 0, and only the next launch() opens on the workouts
// navigation controller.
TEST_F(URLCommandsTest, ChangeTabSecondSelectsTheWorkoutsTabAtTheNextStart) {
    launch(false);
    EXPECT_FALSE(openURL("kelvarovelde://changetabsecond"));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("kWhichTab"), 0);
    finishLaunch();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("kWhichTab"), 1);
    EXPECT_EQ(delegate_->tabController->selectedIndex(), 0);

    launch();
    EXPECT_EQ(delegate_->tabController->selectedViewController(), delegate_->workoutNavController);

    // changetabfirst stores the first tab again, and the relaunch opens on index 0.
    openURL("kelvarovelde://changetabfirst");
    launch();
    EXPECT_EQ(delegate_->tabController->selectedIndex(), 0);
}

// Commands received before the launch finished are queued and run after finishLaunch().
TEST_F(URLCommandsTest, CommandsThatArriveBeforeTheLaunchFinishedRunInOrderAfterIt) {
    launch(false);
    // Only importDatabase reports true from openURL; the workout inserts report false.
    EXPECT_TRUE(platform::Application::shared().openURL("kelvarovelde://localhost/importDatabase"));
    EXPECT_FALSE(platform::Application::shared().openURL("kelvarovelde://bellyfat"));
    EXPECT_FALSE(platform::Application::shared().openURL("kelvarovelde://insertroutine2"));

    finishLaunch();
    // Rows ordered by workout_id show Belly Fat Burner before Arms Routine, the order in which the
    // two insert commands arrived.
    EXPECT_THAT(
        rows("SELECT workout_name FROM WORKOUT WHERE workout_exercise_name IS NULL ORDER BY workout_id"),
        ElementsAre("2-Day Split for Women", "Belly Fat Burner at Home", "Arms Routine"));
}

// personalworkout with the suffix presents a navigation stack whose top is the questionnaire, with
// a delegate set.
TEST_F(URLCommandsTest, TheQuestionnaireIsPresentedAndItsAnswerMakesANewPersonalWorkout) {
    launch();
    openURL("kelvarovelde://personalworkout" + uuid());
    const auto stack = std::dynamic_pointer_cast<platform::NavigationController>(presented());
    ASSERT_TRUE(stack);
    const auto questionnaire =
        std::dynamic_pointer_cast<PersonalWorkoutViewController>(stack->topViewController());
    ASSERT_TRUE(questionnaire);
    ASSERT_TRUE(questionnaire->delegate());

    const int workouts = generatedWorkouts();
    // Imitates the save: willSave is called before shouldSave, and shouldSave must both agree and
    // add exactly one generated workout.
    questionnaire->delegate()->willSaveInPersonalWorkoutViewController(*questionnaire);
    EXPECT_TRUE(questionnaire->delegate()->shouldSaveInPersonalWorkoutViewController(*questionnaire));
    EXPECT_EQ(generatedWorkouts(), workouts + 1);
}

// The flag is cleared first so the introduction has something to mark; it stays false until
// Continue and Confirm are tapped and the main run loop has gone idle.
TEST_F(URLCommandsTest, ConversionShowsTheIntroductionWhoseConfirmMarksTheValuesConverted) {
    launch();
    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(false));
    openURL("kelvarovelde://conversion");
    ASSERT_TRUE(delegate_->convertWelcomeController);
    EXPECT_TRUE(delegate_->convertWelcomeController->isShown());
    EXPECT_FALSE(KVTableSettings::defaultTable().converted());
    ASSERT_TRUE(driver_->tapText("Continue")) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->alertActionTitled("Confirm")) << driver_->lastResult().reason;
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(KVTableSettings::defaultTable().converted());
}

// Data already marked converted is still converted: 100 with UnitWeight "Lb" becomes 100 ×
// 0.45359237 = 45.359237 kilograms.
TEST_F(URLCommandsTest, ConversionConvertsTheValuesOfDataAlreadyMarkedConverted) {
    launch();
    ASSERT_TRUE(KVTableSettings::defaultTable().converted());
    execute("INSERT INTO LOG (exercise_name, exercise_musclegroup, weight) VALUES ('Squat', 'Legs', '100')");
    group().setString("UnitWeight", "Lb");
    openURL("kelvarovelde://conversion");
    passConversionIntroduction();
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "45.359237");
    EXPECT_TRUE(KVTableSettings::defaultTable().converted());
}

// While another connection holds the file, the count of what there is to convert cannot be
// read: that is no "nothing to convert". The introduction stays on its first page and says
// nothing was saved, the values and the flag stay; Continue then tries again.
TEST_F(URLCommandsTest, AConversionWhoseCountCannotBeReadStaysOnItsPageAndMarksNothing) {
    launch();
    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(false));
    execute("INSERT INTO LOG (exercise_name, exercise_musclegroup, weight) VALUES ('Squat', 'Legs', '100')");
    group().setString("UnitWeight", "Lb");
    openURL("kelvarovelde://conversion");
    const auto introduction = delegate_->convertWelcomeController;
    ASSERT_TRUE(introduction);
    {
        // With readers shut out, the count of rows to convert cannot be read while the lock is in
        // scope.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        ASSERT_TRUE(driver_->tapText("Continue")) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->alertActionTitled("Confirm")) << driver_->lastResult().reason;
        platform::RunLoop::main().runUntilIdle();
        // The introduction stays on page 0, shows no HUD, and the status bar shows the default
        // write-failure text.
        EXPECT_EQ(introduction->welcomeView->currentPageIndex(), 0) << "not on the page of Setup complete!";
        EXPECT_FALSE(introduction->hud);
        const auto bar = platform::StatusBarMessage::barOf(*window());
        EXPECT_EQ(bar ? bar->text() : "", WriteFailure::kDefaultText);
    }
    // After the lock is released, the row and the flag are as before; passing the introduction
    // again then converts 100 to 45.359237.
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "100");
    EXPECT_FALSE(KVTableSettings::defaultTable().converted());

    passConversionIntroduction();
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "45.359237");
    EXPECT_TRUE(KVTableSettings::defaultTable().converted());
}

TEST_F(URLCommandsTest, AlterTable5AddsTheWorkoutTimeColumnWhenItIsMissing) {
    launch();
    // Rebuilds LOG with only two columns and one row, so that altertable5 has a missing column to
    // add.
    execute(
        "CREATE TABLE LOG2 AS SELECT log_id, exercise_name FROM LOG; DROP TABLE LOG; ALTER TABLE LOG2 RENAME "
        "TO "
        "LOG; INSERT INTO LOG (exercise_name) VALUES ('Squat')");
    openURL("kelvarovelde://altertable5");
    // workout_time is appended after the existing columns, and the existing row survives.
    EXPECT_THAT(columnsOf("LOG"), ElementsAre("log_id", "exercise_name", "workout_time"));
    EXPECT_EQ(value("SELECT exercise_name FROM LOG"), "Squat");
}

// In the default edition both of these commands are ignored: no workout is generated, no fitness
// test controller is made, and kUserGoal, which the fitness test would clear, stays.
TEST_F(URLCommandsTest, TorsaCommandsRunOnlyInTheTorsaEdition) {
    launch();
    const int generated = generatedWorkouts();
    group().setString("kUserGoal", "Strength");
    openURL("kelvarovelde://workoutgeneratortorsa");
    openURL("kelvarovelde://fitnesstesttorsa");
    EXPECT_EQ(generatedWorkouts(), generated);
    EXPECT_FALSE(delegate_->fitnessTestController);
    EXPECT_TRUE(group().objectForKey("kUserGoal"));
}

// That edition answers to the kelvarotorsa scheme, and its generator runs only from the plain
// form, adding one workout.
TEST_F(URLCommandsTest, TheTorsaGeneratorRunsOnlyInItsPlainForm) {
    useEdition(KVConstants::kTorsaBundleID);
    launch();
    const int generated = generatedWorkouts();
    openURL("kelvarotorsa://workoutgeneratortorsa" + uuid());
    EXPECT_EQ(generatedWorkouts(), generated);
    openURL("kelvarotorsa://workoutgeneratortorsa");
    EXPECT_EQ(generatedWorkouts(), generated + 1);
}

TEST_F(URLCommandsTest, TheFitnessTestStartsWithoutTheResultsOfAnEarlierOne) {
    useEdition(KVConstants::kTorsaBundleID);
    launch();
    // Earlier test results and the goal are seeded so that the command can be seen to clear them.
    for (const char* key : {"kTestPushUp", "kTestWallSit", "kTestPlank", "kUserGoal"}) {
        group().setInteger(key, 3);
    }
    group().setString("userGender", "female");
    openURL("kelvarotorsa://fitnesstesttorsa");
    for (const char* key : {"kTestPushUp", "kTestWallSit", "kTestPlank", "kUserGoal"}) {
        EXPECT_FALSE(group().objectForKey(key)) << key;
    }
    // userGender is not among the cleared keys. The new controller shows its welcome view over the
    // tab controller, and calling its completion block generates one workout.
    EXPECT_TRUE(group().objectForKey("userGender"));
    ASSERT_TRUE(delegate_->fitnessTestController);
    EXPECT_TRUE(delegate_->fitnessTestController->welcomeView);
    EXPECT_EQ(delegate_->fitnessTestController->rootViewController, delegate_->tabController);

    const int generated = generatedWorkouts();
    delegate_->fitnessTestController->completionBlock()();
    EXPECT_EQ(generatedWorkouts(), generated + 1);
}

// Unlike the generator commands, inserttorsaexercises works in the default edition.
TEST_F(URLCommandsTest, TorsaExercisesAreLoadedByTheirCommand) {
    launch();
    execute("DELETE FROM EXERCISE");
    openURL("kelvarovelde://inserttorsaexercises");
    EXPECT_NE(value("SELECT count(*) FROM EXERCISE"), "0");
}

}  // namespace
