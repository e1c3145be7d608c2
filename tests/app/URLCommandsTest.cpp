#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/KVCommandURL.h"
#include "app/LaunchedApplication.h"
#include "app/TabBarViewController.h"
#include "catalog/KVCatalogManager.h"
#include "core/KVTableSettings.h"
#include "generator/PersonalWorkoutViewController.h"
#include "generator/TQFitnessTestController.h"
#include "generator/TQWorkoutGenerator.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/NavigationController.h"
#include "settings/VXConvertWelcomeController.h"

namespace {

using ::testing::ElementsAre;

class URLCommandsTest : public LaunchedApplication {
protected:
    // The catalogue installations that opening the URL asked for.
    std::vector<std::string> installationsOf(const std::string& url) {
        const auto before = KVCatalogManager::sharedManager().requests().size();
        EXPECT_FALSE(openURL(url)) << url;
        const auto all = KVCatalogManager::sharedManager().requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    std::shared_ptr<platform::ViewController> presented() const {
        return delegate_->tabController->presentedViewController();
    }
};

TEST(KVCommandURLTest, ReadsHostPathAndQuery) {
    const auto url = KVCommandURL::parse("kelvarovelde://user@insert%72outine1:80/importDatabase?AB-_=#top");
    EXPECT_EQ(url.scheme(), "kelvarovelde");
    EXPECT_EQ(url.host(), "insertroutine1");
    EXPECT_EQ(url.path(), "/importDatabase");
    EXPECT_EQ(url.query(), "AB-_=");
    EXPECT_EQ(KVCommandURL::parse("kelvarovelde://changetabfirst").path(), "");
    EXPECT_FALSE(KVCommandURL::parse("kelvarovelde://changetabfirst").query());
    EXPECT_EQ(KVCommandURL::parse("kelvarovelde://caf%C3%A9").host(), "café");
    EXPECT_EQ(KVCommandURL::percentDecoded("%41%2x100%"), "A%2x100%");
}

TEST_F(URLCommandsTest, EveryCatalogueCommandInstallsItsWorkoutInPlainAndPersonalForm) {
    launch();
    const std::vector<std::pair<std::string, std::string>> table = {
        {"insertroutine1", "insertRoutine1"},
        {"insertroutine2", "insertRoutine2"},
        {"insert4daysplithome", "insert4dayssplithome"},
        {"insert3daysplithome", "insert3daysplithome"},
        {"insert3daysplit", "insert3daysplit"},
        {"insertworkout1", "insertWorkout1"},
        {"insertroutinechest", "insertRoutineChest"},
        {"insertroutineback", "insertRoutineBack"},
        {"insertroutineshoulders", "insertRoutineShoulders"},
        {"insertroutinelegs", "insertRoutineLegs"},
        {"insertfatlossworkout", "insertFatLossWorkout"},
        {"inserthstworkout", "insertHSTworkout"},
        {"beachbodyworkout", "beachBodyWorkout"},
        {"demoworkoutnew", "demoWorkoutNEW"},
        {"bellyfat", "bellyFat"},
        {"weightlossgymnew", "weightLossGymNEW"},
    };
    for (const auto& [command, installation] : table) {
        EXPECT_THAT(installationsOf("kelvarovelde://" + command), ElementsAre(installation)) << command;
        EXPECT_THAT(installationsOf("kelvarovelde://" + command + uuid()), ElementsAre(installation))
            << command;
    }
}

TEST_F(URLCommandsTest, OnlyTheExactCommandWithTheExactSuffixIsAccepted) {
    launch();
    std::string upperUUID = uuid();
    for (auto& c : upperUUID) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    ASSERT_NE(upperUUID, uuid());
    for (const std::string& host : std::vector<std::string>{
             "insertroutine1" + upperUUID, "insertroutine1" + uuid() + "0", "insertroutine10",
             "Insertroutine1", "INSERTROUTINE1", "insertroutine", std::string("nothing")}) {
        EXPECT_TRUE(installationsOf("kelvarovelde://" + host).empty()) << host;
    }
}

TEST_F(URLCommandsTest, VeldeExercisesAreInsertedOnlyByThePersonalForm) {
    launch();
    execute("DELETE FROM EXERCISE");
    openURL("kelvarovelde://insertexercises");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "0");

    openURL("kelvarovelde://insertexercises" + uuid());
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id IN ('100071', '1000300')"), "2");
}

TEST_F(URLCommandsTest, TheSupportMailAnswersOnlyThePlainCommand) {
    launch();
    openURL("kelvarovelde://mailalldata" + uuid());
    EXPECT_FALSE(presented());

    openURL("kelvarovelde://mailalldata");
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::MailComposer>(presented()));
}

TEST_F(URLCommandsTest, ChangeTabSecondSelectsTheWorkoutsTabAtTheNextStart) {
    launch(false);
    EXPECT_FALSE(openURL("kelvarovelde://changetabsecond"));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("kWhichTab"), 0);
    finishLaunch();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("kWhichTab"), 1);
    EXPECT_EQ(delegate_->tabController->selectedIndex(), 0);

    launch();
    EXPECT_EQ(delegate_->tabController->selectedViewController(), delegate_->workoutNavController);

    openURL("kelvarovelde://changetabfirst");
    launch();
    EXPECT_EQ(delegate_->tabController->selectedIndex(), 0);
}

TEST_F(URLCommandsTest, CommandsThatArriveBeforeTheLaunchFinishedRunInOrderAfterIt) {
    launch(false);
    const auto before = KVCatalogManager::sharedManager().requests().size();
    EXPECT_TRUE(platform::Application::shared().openURL("kelvarovelde://localhost/importDatabase"));
    EXPECT_FALSE(platform::Application::shared().openURL("kelvarovelde://bellyfat"));
    EXPECT_FALSE(platform::Application::shared().openURL("kelvarovelde://insertroutine2"));
    EXPECT_EQ(KVCatalogManager::sharedManager().requests().size(), before);

    finishLaunch();
    std::vector<std::string> installed;
    const auto all = KVCatalogManager::sharedManager().requests();
    std::copy_if(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(), std::back_inserter(installed),
                 [](const std::string& name) { return name != "demoWorkoutNEW"; });
    EXPECT_THAT(installed, ElementsAre("bellyFat", "insertRoutine2"));
}

TEST_F(URLCommandsTest, TheQuestionnaireIsPresentedAndItsAnswerMakesANewPersonalWorkout) {
    launch();
    openURL("kelvarovelde://personalworkout" + uuid());
    const auto stack = std::dynamic_pointer_cast<platform::NavigationController>(presented());
    ASSERT_TRUE(stack);
    const auto questionnaire =
        std::dynamic_pointer_cast<PersonalWorkoutViewController>(stack->topViewController());
    ASSERT_TRUE(questionnaire);
    ASSERT_TRUE(questionnaire->delegate());

    const auto before = KVCatalogManager::sharedManager().requests().size();
    questionnaire->delegate()->willSaveInPersonalWorkoutViewController(*questionnaire);
    questionnaire->delegate()->shouldSaveInPersonalWorkoutViewController(*questionnaire);
    const auto all = KVCatalogManager::sharedManager().requests();
    EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                ElementsAre("personalWorkoutIsRestoring:0:0:0"));
}

TEST_F(URLCommandsTest, ConversionShowsTheIntroductionWhoseEndMarksTheValuesConverted) {
    launch();
    KVTableSettings::defaultTable().setConverted(false);
    openURL("kelvarovelde://conversion");
    ASSERT_TRUE(delegate_->convertWelcomeController);
    EXPECT_TRUE(delegate_->convertWelcomeController->isShown());
    EXPECT_FALSE(KVTableSettings::defaultTable().converted());
    delegate_->convertWelcomeController->finish();
    EXPECT_TRUE(KVTableSettings::defaultTable().converted());
}

TEST_F(URLCommandsTest, AlterTable5AddsTheWorkoutTimeColumnWhenItIsMissing) {
    launch();
    execute(
        "CREATE TABLE LOG2 AS SELECT log_id, exercise_name FROM LOG; DROP TABLE LOG; ALTER TABLE LOG2 RENAME "
        "TO "
        "LOG; INSERT INTO LOG (exercise_name) VALUES ('Squat')");
    openURL("kelvarovelde://altertable5");
    EXPECT_THAT(columnsOf("LOG"), ElementsAre("log_id", "exercise_name", "workout_time"));
    EXPECT_EQ(value("SELECT exercise_name FROM LOG"), "Squat");
}

TEST_F(URLCommandsTest, TorsaCommandsRunOnlyInTheTorsaEdition) {
    launch();
    const std::string suffix = uuid();
    const int generated = TQWorkoutGenerator::generatedCount();
    group().setString("kUserGoal", "Strength");
    openURL("kelvarovelde://workoutgeneratortorsa");
    openURL("kelvarovelde://fitnesstesttorsa");
    EXPECT_EQ(TQWorkoutGenerator::generatedCount(), generated);
    EXPECT_FALSE(delegate_->fitnessTestController);
    EXPECT_TRUE(group().objectForKey("kUserGoal"));

    useEdition(KVConstants::kTorsaBundleID);
    openURL("kelvarovelde://workoutgeneratortorsa" + suffix);
    EXPECT_EQ(TQWorkoutGenerator::generatedCount(), generated);
    openURL("kelvarovelde://workoutgeneratortorsa");
    EXPECT_EQ(TQWorkoutGenerator::generatedCount(), generated + 1);
}

TEST_F(URLCommandsTest, TheFitnessTestStartsWithoutTheResultsOfAnEarlierOne) {
    useEdition(KVConstants::kTorsaBundleID);
    launch();
    for (const char* key : {"kTestPushUp", "kTestWallSit", "kTestPlank", "kUserGoal"}) {
        group().setInteger(key, 3);
    }
    group().setString("userGender", "female");
    openURL("kelvarotorsa://fitnesstesttorsa");
    for (const char* key : {"kTestPushUp", "kTestWallSit", "kTestPlank", "kUserGoal"}) {
        EXPECT_FALSE(group().objectForKey(key)) << key;
    }
    EXPECT_TRUE(group().objectForKey("userGender"));
    ASSERT_TRUE(delegate_->fitnessTestController);
    EXPECT_TRUE(delegate_->fitnessTestController->isShown());
    EXPECT_EQ(delegate_->fitnessTestController->rootViewController(), delegate_->tabController);

    const int generated = TQWorkoutGenerator::generatedCount();
    delegate_->fitnessTestController->completionBlock()();
    EXPECT_EQ(TQWorkoutGenerator::generatedCount(), generated + 1);
}

TEST_F(URLCommandsTest, TorsaExercisesAreLoadedByTheirCommand) {
    launch();
    execute("DELETE FROM EXERCISE");
    openURL("kelvarovelde://inserttorsaexercises");
    EXPECT_NE(value("SELECT count(*) FROM EXERCISE"), "0");
}

}  // namespace
