#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/LaunchedApplication.h"
#include "core/HeldWriteLock.h"
#include "core/KVConnectivityService.h"
#include "core/KVLogRow.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"
#include "support/EarlyVersionDatabase.h"
#include "support/SmallFileSystem.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;

// The copy of the database the watch keeps, as the starts and activations of the program hand
// it over.
class WatchCopyTest : public LaunchedApplication {
public:
    static platform::WatchSession& session() { return platform::WatchSession::defaultSession(); }
    static platform::WatchPeer& watch() { return session().peer(); }
    static void settle() { platform::RunLoop::main().runUntilIdle(); }

    // An installation of the program's early years: its database in Documents with the first table
    // shapes, its ladder at the first step.
    void installEarlyVersion() const {
        fs::remove(databaseFile());
        fs::create_directories(platform::FileLocations::documents());
        writeFile(platform::FileLocations::documents() / "database.sql", earlyVersionDatabase());
        auto& standard = platform::UserDefaults::standardUserDefaults();
        standard.setInteger("DBversion", 1);
        standard.synchronize();
    }

    // The watch was given the database as it is now, by an earlier run of the program.
    static void giveWatchTheDatabaseAsItIs() {
        KVConnectivityService::defaultService().activate();
        settle();
        ASSERT_EQ(watch().state().databasesReceived, 1);
    }

    // The program ends and opens again: what was on its way to the watch is lost, the settings are
    // read from their files, and the watch keeps the copy it holds.
    void restart() {
        session().reset();
        platform::UserDefaults::resetAll();
        launch();
    }

    // The person's activation of the program, after it was in the background.
    static void activateAgain() {
        platform::Application::shared().enterBackground();
        platform::Application::shared().enterForeground();
        settle();
    }

    void expectWatchCopyEqualsTheDatabase() const {
        const auto phone = tablesOf(databaseFile());
        ASSERT_FALSE(phone.empty());
        EXPECT_THAT(tablesOf(watch().databasePath()), ElementsAreArray(phone));
    }

    // A set as the logging screen saves it, with the columns the ladder added, written here and
    // handed to the watch.
    void logSetWithNewColumns() {
        KVLogRow set;
        set.exercise_name = "Bench Press";
        set.workout_name = "Handed over";
        set.set_nr = "1";
        set.weight = "82.5";
        set.reps = "5";
        set.date = "2024-05-02 18:00:00 +0000";
        set.exercise_id = "100025";
        set.superset = "NO";
        set.workout_time = "1200";
        set.calories = "31";
        const std::string insert = set.insertStatement("INSERT INTO LOG");
        execute(insert);
        KVConnectivityService::defaultService().needExportQuery(insert, std::string("iOSaddLogChanges"));
        settle();
    }

    // The phone's database changes beyond the statements the watch is sent, as a restore does.
    void changeTheDatabaseBehindTheWatchsBack() const {
        execute("INSERT INTO LOG (exercise_name, weight) VALUES ('Restored', '70')");
    }

    static bool isCopyDue() {
        return platform::UserDefaults::standardUserDefaults().boolForKey(
            KVConnectivityService::kDatabaseDueKey);
    }

    // Nothing of a copy is left on its way: no private copy for a transfer, no temporary beside the
    // watch's copy.
    static void expectNoCopyUnderWay() {
        std::error_code error;
        EXPECT_TRUE(!fs::exists(KVConnectivityService::transfersFolder(), error) ||
                    fs::is_empty(KVConnectivityService::transfersFolder(), error));
        for (const auto& entry : fs::directory_iterator(watch().folder())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        }
    }
};

// An early installation upgraded on a nearly full disk: the ladder finishes, but the copy for the
// watch finds no room. The copy stays due, and the next start with room hands it over: the watch's
// copy then has the phone's tables and takes a set with the new columns.
TEST_F(WatchCopyTest, AnUpgradesCopyThatFoundNoRoomReachesTheWatchAtTheNextStartWithRoom) {
    SmallFileSystem disk(dataDirectory(), 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    // The health database stands in for the system's, which lives elsewhere: it has its room.
    platform::HealthStoreDatabase::shared();
    installEarlyVersion();
    giveWatchTheDatabaseAsItIs();
    disk.leaveFree(550 << 10);
    launch();
    ASSERT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("DBversion"), 43)
        << "the ladder finished";
    ASSERT_NE(tablesOf(watch().databasePath()), tablesOf(databaseFile())) << "the copy found no room";

    disk.freeSpace();
    restart();
    expectWatchCopyEqualsTheDatabase();
    logSetWithNewColumns();
    EXPECT_EQ(watch().state().statementsRefused, 0);
    EXPECT_EQ(valueIn(watch().databasePath(),
                      "SELECT calories || '|' || workout_time FROM LOG WHERE weight = '82.5'"),
              "31|1200");
}

// The watch asks for its copy as the program opens, before the ladder runs, and again when the
// ladder's first statement finds it without one: it gets the database the ladder leaves, and no
// statement of the ladder meets the old database.
TEST_F(WatchCopyTest, ACopyAskedForBeforeOrWhileTheLadderRunsIsTheOneTheLadderLeaves) {
    installEarlyVersion();
    launch(false);
    settle();
    EXPECT_EQ(watch().state().copiesRequested, 1);
    EXPECT_EQ(watch().state().databasesReceived, 0) << "the ladder has not run yet";

    platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
    finishLaunch();
    settle();
    EXPECT_GT(watch().state().statementsWithoutCopy, 0) << "the ladder sends statements";
    EXPECT_GT(watch().state().copiesRequested, 1) << "the watch asked while the ladder ran";
    EXPECT_EQ(watch().state().statementsRefused, 0);
    expectWatchCopyEqualsTheDatabase();
}

struct MissedCopyCase {
    const char* name;
    // Leaves the watch without the copy due and gives the program its next chance to send it.
    std::function<void(WatchCopyTest&)> missAndTryAgain;
};

class MissedCopyTest : public WatchCopyTest, public ::testing::WithParamInterface<MissedCopyCase> {};

// A copy that did not reach the watch whole stays due until one does, through starts and
// activations; once one has arrived, an activation sends no other.
TEST_P(MissedCopyTest, IsSentAgainUntilOneHasArrived) {
    launch();
    settle();
    expectWatchCopyEqualsTheDatabase();
    changeTheDatabaseBehindTheWatchsBack();

    GetParam().missAndTryAgain(*this);
    expectWatchCopyEqualsTheDatabase();
    const int copies = watch().state().databasesReceived;
    activateAgain();
    EXPECT_EQ(watch().state().databasesReceived, copies) << "nothing is due any more";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MissedCopyTest,
    ::testing::Values(
        MissedCopyCase{
            "TheProgramEndsBeforeTheCopyArrives",
            [](WatchCopyTest& test) {
                WatchCopyTest::watch().send({{"messageKey", "didPrepareForceExport"}},
                                            platform::WatchRoute::Message);
                WatchCopyTest::watch().setAsleep(true);
                WatchCopyTest::settle();
                ASSERT_EQ(platform::WatchSession::defaultSession().outstandingFileTransfers().size(), 1u);
                test.restart();
            }},
        MissedCopyCase{
            "TheTransferEndsWithAnError",
            [](WatchCopyTest&) {
                auto& watch = WatchCopyTest::watch();
                const int copies = watch.state().databasesReceived;
                watch.send({{"messageKey", "didPrepareForceExport"}}, platform::WatchRoute::Message);
                watch.setAsleep(true);
                WatchCopyTest::settle();
                watch.setWatchAppInstalled(false);
                watch.setAsleep(false);
                WatchCopyTest::settle();
                watch.setWatchAppInstalled(true);
                WatchCopyTest::settle();
                ASSERT_EQ(watch.state().databasesReceived, copies);
                WatchCopyTest::activateAgain();
            }},
        MissedCopyCase{"TheWatchApplicationIsMissingWhenTheCopyIsDue",
                       [](WatchCopyTest&) {
                           auto& watch = WatchCopyTest::watch();
                           watch.setWatchAppInstalled(false);
                           KVConnectivityService::defaultService().forceExportDatabase();
                           WatchCopyTest::settle();
                           watch.setWatchAppInstalled(true);
                           WatchCopyTest::settle();
                           WatchCopyTest::activateAgain();
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamagedDatabaseCase {
    const char* name;
    // Leaves the phone's database file damaged in one way.
    std::function<void(const fs::path& database)> damage;
};

class DamagedDatabaseTest : public WatchCopyTest,
                            public ::testing::WithParamInterface<DamagedDatabaseCase> {};

// A start on a damaged phone database never gives it to the watch over its sound copy: the copy
// stays due, and once the database is sound again an activation hands it over.
TEST_P(DamagedDatabaseTest, NeverReplacesTheWatchsSoundCopy) {
    launch();
    settle();
    expectWatchCopyEqualsTheDatabase();
    const auto soundCopy = tablesOf(watch().databasePath());
    const fs::path database = databaseFile();
    const std::string soundBytes = bytesOf(database);

    GetParam().damage(database);
    restart();
    KVConnectivityService::defaultService().forceExportDatabase();
    settle();
    EXPECT_EQ(tablesOf(watch().databasePath()), soundCopy);
    EXPECT_EQ(valueIn(watch().databasePath(), "PRAGMA integrity_check"), "ok");
    EXPECT_TRUE(isCopyDue());
    expectNoCopyUnderWay();

    fs::remove(database);
    writeFile(database, soundBytes);
    changeTheDatabaseBehindTheWatchsBack();
    activateAgain();
    expectWatchCopyEqualsTheDatabase();
    EXPECT_FALSE(isCopyDue());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DamagedDatabaseTest,
    ::testing::Values(DamagedDatabaseCase{"CutInHalf",
                                          [](const fs::path& database) {
                                              fs::resize_file(database, fs::file_size(database) / 2);
                                          }},
                      DamagedDatabaseCase{"HoldingGarbage",
                                          [](const fs::path& database) {
                                              std::mt19937 generator(64);
                                              std::string garbage(fs::file_size(database), '\0');
                                              for (char& byte : garbage) {
                                                  byte = static_cast<char>(generator());
                                              }
                                              writeFile(database, garbage);
                                          }},
                      DamagedDatabaseCase{"ALinkToATextFile",
                                          [](const fs::path& database) {
                                              const fs::path text =
                                                  database.parent_path().parent_path() / "notes.txt";
                                              writeFile(text, "Shopping: oats, milk, eggs\n");
                                              fs::remove(database);
                                              fs::create_symlink(text, database);
                                          }},
                      DamagedDatabaseCase{"ALargeSparseFileThatIsNoDatabase",
                                          [](const fs::path& database) {
                                              fs::remove(database);
                                              writeFile(database, "");
                                              fs::resize_file(database, std::uintmax_t{64} << 20);
                                          }}),
    [](const auto& info) { return std::string(info.param.name); });

// A database that another process holds while writing cannot be read just now: the copy stays due
// and goes once the database can be read.
TEST_F(WatchCopyTest, ADatabaseThatCannotBeReadJustNowKeepsTheCopyDue) {
    launch();
    settle();
    expectWatchCopyEqualsTheDatabase();
    changeTheDatabaseBehindTheWatchsBack();
    const auto phone = tablesOf(databaseFile());
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        KVConnectivityService::defaultService().forceExportDatabase();
        settle();
        EXPECT_TRUE(isCopyDue());
        EXPECT_EQ(watch().state().databasesReceived, 1);
        expectNoCopyUnderWay();
    }
    activateAgain();
    EXPECT_EQ(tablesOf(watch().databasePath()), phone);
    EXPECT_FALSE(isCopyDue());
}

}  // namespace
