#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "app/Kelvaro2AppDelegate.h"
#include "core/HeldWriteLock.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVTableLayout.h"
#include "core/KVTableSettings.h"
#include "core/KVTrackerRow.h"
#include "core/NoRoomToGrow.h"
#include "core/RefusedOnce.h"
#include "core/SQLiteConnection.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "support/CoreTestSupport.h"
#include "support/EarlyVersionDatabase.h"
#include "support/SmallFileSystem.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;
namespace fs = std::filesystem;

namespace {

platform::UserDefaults& standard() {
    return platform::UserDefaults::standardUserDefaults();
}
platform::UserDefaults& group() {
    return platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
}

// Start-up on an empty data directory, as the program does it, without the launch delay.
class StartUpTest : public DatabaseTest {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        useEdition(KVConstants::kVeldeBundleID);
    }

    void launch(const std::string& bundleID, const std::string& language = "en") {
        useEdition(bundleID);
        platform::Locale::setSystemLanguages({language});
        platform::Bundle::main().reloadStringTables();
        delegate_ = std::make_unique<Kelvaro2AppDelegate>();
        delegate_->loadInBackground();
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(delegate_->didFinishLaunching);
    }

    // The watch is paired, its application installed and its session up before the start, as
    // when the program opens: it holds a copy of the database as it was then, or asks for one.
    static void pairWatch() {
        KVConnectivityService::defaultService().activate();
        platform::RunLoop::main().runUntilIdle();
    }

    void expectWatchCopyEqualsTheDatabase() const {
        const auto phone = tablesOf(databaseFile());
        EXPECT_THAT(phone, Contains(::testing::StartsWith("EXERCISE")));
        EXPECT_THAT(tablesOf(platform::WatchSession::defaultSession().peer().databasePath()),
                    ElementsAreArray(phone));
    }

    std::unique_ptr<Kelvaro2AppDelegate> delegate_;
};

struct EditionCase {
    const char* bundleID;
    bool loadsEquipmentExercises;
};

class FreshStartOfEachEdition : public StartUpTest, public ::testing::WithParamInterface<EditionCase> {};

TEST_P(FreshStartOfEachEdition, BuildsTheWholeSchemaAndLoadsItsExercises) {
    const auto edition = GetParam();
    launch(edition.bundleID);

    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
    EXPECT_FALSE(standard().boolForKey("FirstLaunch"));
    EXPECT_EQ(databaseFile().parent_path(),
              *platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID()));
    EXPECT_FALSE(std::filesystem::exists(platform::FileLocations::documents() / "database.sql"));
    EXPECT_THAT(columnsOf("EXERCISE"),
                ElementsAre("name", "musclegroup", "primary_muscle", "secondary_muscle", "icon", "image",
                            "video", "description", "skill_level", "id"));
    EXPECT_THAT(columnsOf("WORKOUT"),
                ElementsAre("workout_id", "workout_name", "workout_exercise_name", "order_nr", "is_separator",
                            "exercise_musclegroup", "target_set_nr", "target_reps_nr", "exercise_id",
                            "workout_description", "last_weight", "last_reps", "last_note", "superset",
                            "last_breaktimer"));
    EXPECT_THAT(columnsOf("LOG"), ElementsAre("log_id", "exercise_name", "workout_name", "set_nr", "weight",
                                              "reps", "notes", "date", "exercise_musclegroup", "exercise_id",
                                              "superset", "workout_time", "calories"));
    EXPECT_EQ(columnsOf("TRACKER").size(), 17u);
    EXPECT_THAT(rows("SELECT flag, value FROM SETTINGS ORDER BY flag"),
                ElementsAre("converted|1", "imageOptimized|1", "ladderStep|16"))
        << "a fresh database holds nothing to convert, and step 16 has run on it";

    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '10003'"), "Crunch");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE name = icon || 'N'"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id = '100015'"),
              edition.loadsEquipmentExercises ? "1" : "0");
    EXPECT_EQ(value("SELECT image FROM EXERCISE WHERE id = '1000235'"),
              edition.loadsEquipmentExercises ? "Single-Leg-Squat-Barbell" : "<no row>");

    ASSERT_TRUE(delegate_->setupWelcomeController);
    EXPECT_TRUE(delegate_->setupWelcomeController->isShown());
    EXPECT_FALSE(delegate_->convertWelcomeController);
    EXPECT_TRUE(delegate_->updateExercisesAlerts.empty());
    const bool torsa = KVConstants::sharedInstance().isKelvaroTorsa();
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_name = '2-Day Split for Women' AND "
                    "workout_exercise_name IS NULL"),
              torsa ? "0" : "1");
    // The Torsa edition's first workout is generated for a beginner who wants to lose fat.
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_name LIKE 'Workout %' AND "
                    "workout_exercise_name IS NULL"),
              torsa ? "1" : "0");

    EXPECT_EQ(group().stringForKey("UnitWeight"), "Lb");
    EXPECT_EQ(group().stringForKey("UnitCalories"), "kcal");
    EXPECT_EQ(group().stringForKey("lastWeight"), "0");
    EXPECT_EQ(group().integerForKey("TimerRow"), 1);
    EXPECT_EQ(group().arrayForKey("WKnotesArrayWatch"), platform::List{platform::Value("Notes")});
    const auto uuid = group().stringForKey("UUID");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->size(), 36u);
    EXPECT_EQ(uuid->find_first_of("ABCDEF"), std::string::npos);
    EXPECT_TRUE(standard().boolForKey("autoScreenLock"));
    EXPECT_TRUE(standard().boolForKey("tippMuscleGroups"));
}

INSTANTIATE_TEST_SUITE_P(Editions, FreshStartOfEachEdition,
                         ::testing::Values(EditionCase{KVConstants::kVeldeBundleID, true},
                                           EditionCase{KVConstants::kOstraBundleID, true},
                                           EditionCase{KVConstants::kNinfaOstraBundleID, true},
                                           EditionCase{KVConstants::kNinfaVeldeBundleID, true},
                                           EditionCase{KVConstants::kTorsaBundleID, false}));

struct RefusalCase {
    const char* name;
    int action;
    const char* table;
};

class RefusedFreshBuild : public StartUpTest, public ::testing::WithParamInterface<RefusalCase> {};

// The fresh installation's database is built in one go; a statement of it that fails leaves no
// half-built file, and the start builds the database step by step instead.
TEST_P(RefusedFreshBuild, FallsBackToTheStepByStepLadder) {
    RefusedOnce refusal(GetParam().action, GetParam().table);
    launch(KVConstants::kVeldeBundleID);
    ASSERT_TRUE(refusal.refused());

    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
    EXPECT_THAT(columnsOf("WORKOUT"),
                ElementsAre("workout_id", "workout_name", "workout_exercise_name", "order_nr", "is_separator",
                            "exercise_musclegroup", "target_set_nr", "target_reps_nr", "exercise_id",
                            "workout_description", "last_weight", "last_reps", "last_note", "superset",
                            "last_breaktimer"));
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '10003'"), "Crunch");
    EXPECT_EQ(value("SELECT image FROM EXERCISE WHERE id = '1000235'"), "Single-Leg-Squat-Barbell");
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE workout_name = '2-Day Split for Women' AND "
                    "workout_exercise_name IS NULL"),
              "1");
    ASSERT_TRUE(delegate_->setupWelcomeController);
    EXPECT_TRUE(delegate_->setupWelcomeController->isShown());
}

INSTANTIATE_TEST_SUITE_P(Statements, RefusedFreshBuild,
                         ::testing::Values(RefusalCase{"ColumnAddition", SQLITE_ALTER_TABLE, "WORKOUT"},
                                           RefusalCase{"CatalogueRow", SQLITE_INSERT, "EXERCISE"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A first start on a disk with little room stands still before the set-up, which it keeps for
// later, and says so in the person's language; a start with room goes on, shows the set-up and
// leaves the watch a copy equal to the database.
TEST_F(StartUpTest, AFirstStartWithoutRoomSaysSoAndTheNextStartWithRoomGoesOn) {
    SmallFileSystem disk(dataDirectory(), 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    // The health database stands in for the system's, which lives elsewhere: it has its room.
    platform::HealthStoreDatabase::shared();
    disk.leaveFree(100 << 10);
    pairWatch();
    launch(KVConstants::kVeldeBundleID, "de");
    EXPECT_LT(standard().integerForKey("DBversion"), 30);
    EXPECT_TRUE(standard().boolForKey("FirstLaunch"));
    EXPECT_FALSE(delegate_->setupWelcomeController);
    ASSERT_TRUE(delegate_->dataNotUpdatedAlert);
    EXPECT_EQ(delegate_->dataNotUpdatedAlert->message(),
              "Deine Daten konnten nicht auf den neuesten Stand gebracht werden. Ist der Speicher voll, gib "
              "etwas Platz frei und öffne Kelvaro dann erneut.");

    disk.freeSpace();
    platform::UserDefaults::resetAll();
    launch(KVConstants::kVeldeBundleID, "de");
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
    EXPECT_FALSE(delegate_->dataNotUpdatedAlert);
    ASSERT_TRUE(delegate_->setupWelcomeController);
    EXPECT_TRUE(delegate_->setupWelcomeController->isShown());
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id <> 'id'"),
              value("SELECT count(*) FROM EXERCISE"));
    expectWatchCopyEqualsTheDatabase();
}

// An update that meets the database held by another process stands still at its step and says
// so; the next start goes on from there.
TEST_F(StartUpTest, AnUpdateThatFindsTheDatabaseHeldGoesOnAtTheNextStart) {
    fs::create_directories(platform::FileLocations::documents());
    writeFile(platform::FileLocations::documents() / "database.sql", earlyVersionDatabase());
    standard().setInteger("DBversion", 3);
    standard().synchronize();
    {
        const HeldWriteLock lock(platform::FileLocations::documents() / "database.sql");
        ASSERT_TRUE(lock.isHeld());
        launch(KVConstants::kVeldeBundleID);
    }
    EXPECT_EQ(standard().integerForKey("DBversion"), 3);
    EXPECT_TRUE(delegate_->dataNotUpdatedAlert);
    EXPECT_THAT(columnsOf("WORKOUT"), Not(Contains("workout_description")));

    launch(KVConstants::kVeldeBundleID);
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
    EXPECT_FALSE(delegate_->dataNotUpdatedAlert);
    EXPECT_THAT(columnsOf("WORKOUT"), Contains("workout_description"));
}

// The watch takes its copy as the program opens, before the start's ladder brings the database up
// to date: the start gives the watch the whole database once it is done.
TEST_F(StartUpTest, AnUpgradeLeavesTheWatchACopyEqualToThePhonesDatabase) {
    fs::create_directories(platform::FileLocations::documents());
    writeFile(platform::FileLocations::documents() / "database.sql", earlyVersionDatabase());
    standard().setInteger("DBversion", 1);
    standard().synchronize();
    pairWatch();
    ASSERT_EQ(platform::WatchSession::defaultSession().peer().state().databasesReceived, 1);
    launch(KVConstants::kVeldeBundleID);
    expectWatchCopyEqualsTheDatabase();
}

// The person keeps the database in a folder of their own and links it in: a start while that folder
// is away neither resets the installation nor makes a database at or in place of the link, and
// once the folder is back the program goes on with the person's data.
TEST_F(StartUpTest, AStartWhileTheLinkedDatabaseIsAwayKeepsTheLinkAndThePersonsData) {
    launch(KVConstants::kVeldeBundleID);
    execute("INSERT INTO LOG (exercise_name) VALUES ('Persons squat')");
    const fs::path groupFile = databaseFile();
    const fs::path kept = platform::FileLocations::dataDirectory() / "kept";
    const fs::path away = platform::FileLocations::dataDirectory() / "away";
    fs::create_directories(kept);
    fs::rename(groupFile, kept / "database.sql");
    fs::create_symlink(kept / "database.sql", groupFile);
    fs::rename(kept, away);

    launch(KVConstants::kVeldeBundleID);
    EXPECT_EQ(fs::read_symlink(groupFile), kept / "database.sql");
    EXPECT_FALSE(fs::exists(fs::symlink_status(platform::FileLocations::documents() / "database.sql")));
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);

    fs::rename(away, kept);
    launch(KVConstants::kVeldeBundleID);
    EXPECT_EQ(fs::read_symlink(groupFile), kept / "database.sql");
    EXPECT_EQ(databaseFile(), groupFile);
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Persons squat"));
}

TEST_F(StartUpTest, AFreshStartLeavesTheWatchACopyEqualToThePhonesDatabase) {
    pairWatch();
    launch(KVConstants::kVeldeBundleID);
    expectWatchCopyEqualsTheDatabase();
}

TEST_F(StartUpTest, ALaterStartInAnotherLanguageRenamesEveryExercise) {
    launch(KVConstants::kVeldeBundleID);
    execute(
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, exercise_id) VALUES ('A', 'Bench Press', "
        "'100025'); INSERT INTO LOG (exercise_name, exercise_id) VALUES ('Bench Press', '100025');");
    auto& watch = platform::WatchSession::defaultSession().peer();
    const int databasesSent = watch.state().databasesReceived;
    standard().setBool("LanguageChanged", true);

    launch(KVConstants::kVeldeBundleID, "de-DE");
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '100025'"), "Bankdrücken");
    EXPECT_EQ(value("SELECT workout_exercise_name FROM WORKOUT WHERE exercise_id = '100025'"), "Bankdrücken");
    EXPECT_EQ(value("SELECT exercise_name FROM LOG WHERE exercise_id = '100025'"), "Bankdrücken");
    EXPECT_FALSE(standard().boolForKey("LanguageChanged"));
    EXPECT_EQ(standard().integerForKey("Language"), 1);
    EXPECT_EQ(watch.state().databasesReceived, databasesSent + 1);
    EXPECT_EQ(valueIn(watch.databasePath(), "SELECT name FROM EXERCISE WHERE id = '100025'"), "Bankdrücken");
}

// The person's own exercise holds the translation of a built-in's name: the built-in and its
// sets keep their name, the person's sets stay with the person's exercise, and the reload counts
// as done.
TEST_F(StartUpTest, AnExerciseNamedLikeABuiltInsTranslationKeepsEachExercisesSets) {
    launch(KVConstants::kVeldeBundleID);
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Bankdrücken', 'Arms', 'id');"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, exercise_id) VALUES ('A', 'Bench Press', "
        "'100025'), ('A', 'Bankdrücken', 'id');"
        "INSERT INTO LOG (exercise_name, exercise_id) VALUES ('Bench Press', '100025'), ('Bankdrücken', "
        "'id');");
    standard().setBool("LanguageChanged", true);

    launch(KVConstants::kVeldeBundleID, "de-DE");
    EXPECT_THAT(rows("SELECT name, id FROM EXERCISE WHERE id IN ('100025', 'id')"),
                ::testing::UnorderedElementsAre("Bench Press|100025", "Bankdrücken|id"));
    EXPECT_THAT(rows("SELECT workout_exercise_name, exercise_id FROM WORKOUT WHERE workout_name = 'A' "
                     "ORDER BY workout_id"),
                ElementsAre("Bench Press|100025", "Bankdrücken|id"));
    EXPECT_THAT(rows("SELECT exercise_name, exercise_id FROM LOG ORDER BY log_id"),
                ElementsAre("Bench Press|100025", "Bankdrücken|id"));
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '10003'"), "Crunches");
    EXPECT_FALSE(standard().boolForKey("LanguageChanged"));
}

// A start that cannot write keeps the names and the flag, sends the watch nothing, and the next
// start reloads the texts. Each run ends cleanly, so that only the reload owes the watch a copy.
TEST_F(StartUpTest, AReloadTheDatabaseRefusesIsTriedAgainAtTheNextStart) {
    launch(KVConstants::kVeldeBundleID);
    auto& watch = platform::WatchSession::defaultSession().peer();
    const int databasesSent = watch.state().databasesReceived;
    standard().setBool("LanguageChanged", true);
    Kelvaro2AppDelegate::endBackgroundWork();
    {
        HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        launch(KVConstants::kVeldeBundleID, "de-DE");
        Kelvaro2AppDelegate::endBackgroundWork();
    }
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '100025'"), "Bench Press");
    EXPECT_TRUE(standard().boolForKey("LanguageChanged"));
    EXPECT_EQ(watch.state().databasesReceived, databasesSent);

    launch(KVConstants::kVeldeBundleID, "de-DE");
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '100025'"), "Bankdrücken");
    EXPECT_FALSE(standard().boolForKey("LanguageChanged"));
    EXPECT_EQ(watch.state().databasesReceived, databasesSent + 1);
}

// Texts, locale and exercise names change together, at the start after the choice.
TEST_F(StartUpTest, ALanguageChosenInTheProgramTakesEffectAtTheNextStart) {
    launch(KVConstants::kVeldeBundleID);
    standard().setBool("LanguageChanged", true);
    standard().setObject("AppleLanguages", platform::List{"de"});
    standard().setInteger("Language", 1);
    EXPECT_EQ(platform::LocalizedUI("Language", "Language"), "Language");
    EXPECT_EQ(platform::Locale::current().decimalSeparator, ".");
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '100025'"), "Bench Press");

    platform::UserDefaults::resetAll();
    launch(KVConstants::kVeldeBundleID);
    EXPECT_EQ(platform::LocalizedUI("Language", "Language"), "Sprache");
    EXPECT_EQ(platform::Locale::current().decimalSeparator, ",");
    EXPECT_EQ(value("SELECT name FROM EXERCISE WHERE id = '100025'"), "Bankdrücken");
    EXPECT_FALSE(standard().boolForKey("LanguageChanged"));
}

TEST_F(StartUpTest, AnInstallationStoppedAtStep14ShowsItsUpdateAlerts) {
    execute("PRAGMA user_version = 0");
    standard().setInteger("DBversion", 14);
    launch(KVConstants::kVeldeBundleID, "tr");
    ASSERT_EQ(delegate_->updateExercisesAlerts.size(), 2u);
    EXPECT_THAT(*delegate_->updateExercisesAlerts[0]->message(),
                ::testing::StartsWith("Exercise descriptions"));
    EXPECT_THAT(*delegate_->updateExercisesAlerts[1]->message(), ::testing::StartsWith("Egzersiz"));
    EXPECT_EQ(delegate_->updateExercisesAlerts[1]->buttonTitleAtIndex(1), "OK");
    ASSERT_TRUE(delegate_->convertWelcomeController);
    EXPECT_FALSE(delegate_->setupWelcomeController);
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
}

TEST_F(StartUpTest, TheUpdatesConversionLeavesDataAlreadyConverted) {
    launch(KVConstants::kVeldeBundleID);
    execute("INSERT INTO LOG (exercise_name, exercise_musclegroup, weight) VALUES ('Squat', 'Legs', '100')");
    group().setString("UnitWeight", "Lb");
    for (const bool converted : {true, false}) {
        SCOPED_TRACE(converted ? "marked converted" : "not marked");
        standard().setInteger("DBversion", 30);
        ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(converted));
        launch(KVConstants::kVeldeBundleID);
        ASSERT_TRUE(delegate_->convertWelcomeController);
        delegate_->convertWelcomeController->convertAction();
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"),
                  converted ? "100" : "45.359237");
    }
}

// An upgrade in pounds of a file an early version left: TRACKER with the weight alone, and a
// SETTINGS of one column where the case has it. The conversion reads what is there and ends.
class EarlyFileConversionTest : public StartUpTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EarlyFileConversionTest, TheConversionEndsOnTheFileFormsOfEarlyVersions) {
    writeFile(platform::FileLocations::documents() / "database.sql", earlyVersionDatabase());
    execute(GetParam());
    standard().setInteger("DBversion", 3);
    standard().setBool("Imperial", true);
    standard().synchronize();

    launch(KVConstants::kVeldeBundleID);
    ASSERT_TRUE(delegate_->convertWelcomeController);
    delegate_->convertWelcomeController->convertAction();
    platform::RunLoop::main().runUntilIdle();

    EXPECT_EQ(delegate_->convertWelcomeController->welcomeView->currentPageIndex(), 1);
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "36.967778");
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Bench Press'"), "36.28739");
    EXPECT_EQ(value("SELECT value FROM SETTINGS WHERE flag = 'converted'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Forms, EarlyFileConversionTest,
                         ::testing::Values("",
                                           "CREATE TABLE 'settings' ('unit_converted' INTEGER DEFAULT 0);"
                                           "INSERT INTO settings VALUES (1);"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "WeightOnlyTracker"
                                                                : "SettingsOfOneColumn");
                         });

// An upgrade in pounds stopped while its conversion page is up: every later start shows the page
// again until the values are converted, and none after.
TEST_F(StartUpTest, AnUpgradeStoppedOnItsConversionPageShowsItAgainAtTheNextStart) {
    launch(KVConstants::kVeldeBundleID);
    execute(
        "INSERT INTO LOG (exercise_name, exercise_musclegroup, weight) VALUES ('Squat', 'Legs', '12.5');"
        "DELETE FROM SETTINGS WHERE flag = 'converted';");
    standard().setInteger("DBversion", 30);
    standard().synchronize();
    group().setString("UnitWeight", "Lb");
    group().synchronize();
    launch(KVConstants::kVeldeBundleID);
    ASSERT_TRUE(delegate_->convertWelcomeController);
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);

    for (int start = 0; start < 2; ++start) {
        launch(KVConstants::kVeldeBundleID);
        ASSERT_TRUE(delegate_->convertWelcomeController);
        EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "12.5");
    }
    delegate_->convertWelcomeController->convertAction();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "5.669905");

    launch(KVConstants::kVeldeBundleID);
    EXPECT_FALSE(delegate_->convertWelcomeController);
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "5.669905");
}

// Step 16 empties the body values; its settings could not be written after it, so the ladder
// stood still there. What the person entered meanwhile outlives the next start's step 16.
TEST_F(StartUpTest, AStepWhoseDatabasePartCommittedDoesNotRunItAgain) {
    launch(KVConstants::kVeldeBundleID);
    // An installation from before step 16, which has not run on its file.
    execute(
        "INSERT INTO TRACKER (date, weight, neck) VALUES ('2024-03-01 08:00:00 +0000', '80', '38');"
        "DELETE FROM SETTINGS WHERE flag = 'ladderStep';");
    standard().setInteger("DBversion", 16);
    standard().synchronize();
    const auto storeFile = standard().filePath();
    standard().dictionaryRepresentation();
    fs::remove(storeFile);
    fs::create_directories(storeFile / "in the way");

    launch(KVConstants::kVeldeBundleID);
    ASSERT_TRUE(delegate_->dataNotUpdatedAlert);
    EXPECT_EQ(value("SELECT neck IS NULL FROM TRACKER"), "1");
    execute("UPDATE TRACKER SET neck = '39'");

    fs::remove_all(storeFile);
    launch(KVConstants::kVeldeBundleID);
    EXPECT_FALSE(delegate_->dataNotUpdatedAlert);
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
    EXPECT_EQ(value("SELECT weight, neck FROM TRACKER"), "80|39");
}

// The disk fills up while step 16 empties the body values, and SQLite rolls its transaction back:
// nothing marks the step as run on the file, so the next start with room empties them.
TEST_F(StartUpTest, AStepTheDiskCouldNotHoldRunsAgainAtTheNextStart) {
    SmallFileSystem disk(dataDirectory(), 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    // The health database stands in for the system's, which lives elsewhere: it has its room.
    platform::HealthStoreDatabase::shared();
    launch(KVConstants::kVeldeBundleID);
    // Rows enough that the step's journal needs more room than the disk has left.
    execute(
        "WITH RECURSIVE rows(number) AS (SELECT 1 UNION ALL SELECT number + 1 FROM rows WHERE number < "
        "20000) "
        "INSERT INTO TRACKER (date, weight, neck) SELECT '2024-03-01 08:00:00 +0000', '80', '38' FROM rows;"
        "DELETE FROM SETTINGS WHERE flag = 'ladderStep';");
    standard().setInteger("DBversion", 16);
    standard().synchronize();

    disk.leaveFree(200 << 10);
    launch(KVConstants::kVeldeBundleID);
    ASSERT_TRUE(delegate_->dataNotUpdatedAlert);
    EXPECT_EQ(value("SELECT count(*) FROM SETTINGS WHERE flag = 'ladderStep'"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER WHERE neck IS NOT NULL"), "20000");

    disk.freeSpace();
    launch(KVConstants::kVeldeBundleID);
    EXPECT_FALSE(delegate_->dataNotUpdatedAlert);
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER WHERE neck IS NOT NULL"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER WHERE weight = '80'"), "20000");
}

// Runs the statements on the database in one transaction, then packs the file: no free page is left.
void changeDatabase(const std::vector<std::string>& statements) {
    SQLiteConnection connection;
    ASSERT_TRUE(connection.open(KVDatabase::databasePath()));
    ASSERT_TRUE(connection.runAll(statements));
    ASSERT_TRUE(connection.execute("VACUUM"));
}

// TRACKER as early versions made it, for the weight alone.
constexpr const char* kWeightOnlyTracker =
    "CREATE TABLE 'TRACKER' ('tracker_id' INTEGER PRIMARY KEY,'date' TEXT, 'weight' TEXT)";

// Step 16 gives a weight-only TRACKER its body columns, on a database that may not grow and whose
// schema page has room for a few of them: the next addition finds no room, and SQLite takes back
// that statement alone. The columns the step added go with it, no mark stays, the person is told,
// and the next start with room runs the step.
TEST_F(StartUpTest, AStepWhoseStatementFoundNoRoomIsRolledBackWholeAndRunsAgain) {
    launch(KVConstants::kVeldeBundleID);
    changeDatabase({
        "DROP TABLE TRACKER",
        kWeightOnlyTracker,
        "INSERT INTO TRACKER (date, weight) VALUES ('2016-02-28 08:00:00 +0000', '80')",
        "DELETE FROM SETTINGS WHERE flag = 'ladderStep'",
    });
    ASSERT_EQ(value("SELECT count(*) FROM dbstat WHERE name = 'sqlite_schema'"), "1");
    // The padding table's row costs some 80 bytes beside its default; about 60 stay free.
    const auto padding = std::stoul(value("SELECT unused FROM dbstat WHERE name = 'sqlite_schema'")) - 140;
    changeDatabase({"CREATE TABLE PADDING (x TEXT DEFAULT '" + std::string(padding, 'p') + "')"});
    standard().setInteger("DBversion", 16);
    standard().synchronize();
    {
        const NoRoomToGrow full(databaseFile());
        launch(KVConstants::kVeldeBundleID);
    }
    ASSERT_TRUE(delegate_->dataNotUpdatedAlert);
    EXPECT_EQ(value("SELECT count(*) FROM SETTINGS WHERE flag = 'ladderStep'"), "0");
    EXPECT_THAT(columnsOf("TRACKER"), ElementsAre("tracker_id", "date", "weight"));

    launch(KVConstants::kVeldeBundleID);
    EXPECT_FALSE(delegate_->dataNotUpdatedAlert);
    EXPECT_EQ(standard().integerForKey("DBversion"), 43);
    EXPECT_EQ(value("SELECT count(*) FROM SETTINGS WHERE flag = 'ladderStep'"), "1");
    EXPECT_EQ(columnsOf("TRACKER").size(), 17u);
    EXPECT_EQ(value("SELECT weight || '|' || (neck IS NULL) FROM TRACKER"), "80|1");
}

// The indexes of LOG are made at each start, not at each open: a start under a lock held
// elsewhere goes on without them, and the next start makes them.
TEST_F(StartUpTest, AStartMakesTheMissingIndexesOrGoesOnWithoutThem) {
    launch(KVConstants::kVeldeBundleID);
    const std::string indexes =
        "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'LOG'";
    execute("DROP INDEX IF EXISTS log_by_date; DROP INDEX IF EXISTS LOG_exercise_date");
    {
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        launch(KVConstants::kVeldeBundleID);
    }
    EXPECT_EQ(value(indexes), "0");
    launch(KVConstants::kVeldeBundleID);
    EXPECT_EQ(value(indexes), "2");
}

// What an earlier version's steps left: a TRACKER of the weight alone and a WORKOUT without the rest
// timer, in a database at the last step.
void leaveTablesWithoutTheirNewestColumns() {
    changeDatabase({
        "DROP TABLE TRACKER",
        kWeightOnlyTracker,
        "INSERT INTO TRACKER (date, weight) VALUES ('2016-02-28 08:00:00 +0000', '81.5')",
        "ALTER TABLE WORKOUT DROP COLUMN last_breaktimer",
    });
}

std::vector<std::string> columnNames(const std::vector<KVTableLayout::Column>& columns) {
    std::vector<std::string> names;
    for (const auto& column : columns) {
        names.emplace_back(column.name);
    }
    return names;
}

// At a start with no step left, the tables gain the columns they lack, left empty; the watch's
// copy gains them too.
TEST_F(StartUpTest, AStartAtTheLastStepAddsTheMissingColumns) {
    launch(KVConstants::kVeldeBundleID);
    leaveTablesWithoutTheirNewestColumns();
    pairWatch();

    launch(KVConstants::kVeldeBundleID);
    EXPECT_FALSE(delegate_->dataNotUpdatedAlert);
    EXPECT_THAT(columnsOf("TRACKER"),
                ::testing::UnorderedElementsAreArray(columnNames(KVTrackerRow::columns())));
    EXPECT_THAT(columnsOf("WORKOUT"), Contains("last_breaktimer"));
    EXPECT_EQ(value("SELECT count(*) FROM WORKOUT WHERE last_breaktimer IS NOT NULL"), "0");
    EXPECT_EQ(value("SELECT date || '|' || weight || '|' || (neck IS NULL) FROM TRACKER"),
              "2016-02-28 08:00:00 +0000|81.5|1");
    expectWatchCopyEqualsTheDatabase();
}

// A start whose disk has no room for the columns goes on without them; the next start with room
// adds them.
TEST_F(StartUpTest, ColumnsTheDiskHadNoRoomForAreAddedAtTheNextStart) {
    launch(KVConstants::kVeldeBundleID);
    leaveTablesWithoutTheirNewestColumns();
    const auto container = KVDatabase::databasePath().parent_path();
    const auto kept = dataDirectory() / "kept";
    fs::copy(container, kept, fs::copy_options::recursive);
    SmallFileSystem disk(container, 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    fs::copy(kept, container, fs::copy_options::recursive);
    disk.leaveFree(0);

    launch(KVConstants::kVeldeBundleID);
    EXPECT_THAT(columnsOf("TRACKER"), Not(Contains("neck")));

    disk.freeSpace();
    launch(KVConstants::kVeldeBundleID);
    EXPECT_THAT(columnsOf("TRACKER"), Contains("neck"));
    EXPECT_THAT(columnsOf("WORKOUT"), Contains("last_breaktimer"));
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "81.5");
}

TEST(LanguageIndex, FirstMatchingCodeDecides) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"pt-BR", 5}, {"en-GB", 0}, {"zh-Hant-TW", 11}, {"zh-Hans", 10}, {"sv", 0}, {"de", 1}, {"cs", 17}};
    for (const auto& [code, index] : cases) {
        EXPECT_EQ(Kelvaro2AppDelegate::languageIndexForLanguageCode(code), index) << code;
    }
}

}  // namespace
