#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/LaunchedApplication.h"
#include "core/HeldWriteLock.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVLogRow.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileRename.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/Reachability.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "settings/SettingsCloudBackup.h"
#include "settings/SettingsViewController.h"
#include "support/EarlyVersionDatabase.h"
#include "support/ProcessIOCounters.h"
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

    // The program is killed and opens again: nothing it had queued runs, not even the steps it set
    // for later.
    void restartAfterAKill() {
        platform::RunLoop::main().reset();
        restart();
    }

    // Time passes on the program's clock, a second at a time, with nothing more done.
    static void wait(double seconds) {
        for (double passed = 0; passed < seconds; passed += 1) {
            platform::Clock::advance(1);
            settle();
        }
    }

    // A set saved on the phone and its statement handed to the watch, as the logging screen does.
    void saveSet(const std::string& name, std::size_t noteBytes = 0) {
        const std::string insert = "INSERT INTO LOG (exercise_name, workout_name) VALUES ('" + name + "', '" +
                                   std::string(noteBytes, 'n') + "')";
        execute(insert);
        KVConnectivityService::defaultService().needExportQuery(insert, std::string("iOSaddLogChanges"));
        settle();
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

    // A start with the cloud drive at hand, a backup, then a set that the watch was given.
    void launchWithABackupBeforeASet() {
        auto& drive = platform::CloudDrive::defaultDrive();
        drive.setAvailable(true);
        drive.setSignedIn(true);
        platform::Reachability::setReachable(true);
        launch();
        settle();
        ASSERT_FALSE(SettingsCloudBackup::backup(*SettingsCloudBackup::files()));
        saveSet("After the backup");
        expectWatchCopyEqualsTheDatabase();
        KVConnectivityService::defaultService().forgetOwedStatementsWhenDelivered();
    }

    static std::shared_ptr<SettingsViewController> showSettings() {
        auto settings = std::make_shared<SettingsViewController>();
        auto navigation = platform::NavigationController::create();
        navigation->setViewControllers({settings}, false);
        window()->setRootViewController(navigation);
        settle();
        return settings;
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

// A watch without a copy keeps asking for one while the phone's database is damaged: its asks come
// less and less often. Once the database is sound again, the next activation hands it over.
TEST_P(DamagedDatabaseTest, LeavesAWatchWithoutACopyAskingLessAndLessOften) {
    launch();
    settle();
    const fs::path database = databaseFile();
    const std::string soundBytes = bytesOf(database);
    GetParam().damage(database);
    restart();
    fs::remove(watch().databasePath());
    watch().setAsleep(true);
    watch().setAsleep(false);
    settle();
    const auto asks = [] { return watch().state().copiesRequested; };
    const int first = asks();
    ASSERT_GT(first, 0);

    wait(60);
    EXPECT_LE(asks() - first, 4) << "in the first minute";
    const int afterAMinute = asks();
    wait(540);
    EXPECT_LE(asks() - afterAMinute, 6) << "in the nine minutes after";
    EXPECT_GT(asks(), afterAMinute) << "it still asks";
    EXPECT_TRUE(isCopyDue());

    fs::remove(database);
    writeFile(database, soundBytes);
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

// The watch's folder is full while sets are logged: the statements it could not store leave its
// copy stale. A copy it has no room for costs the phone a whole copy at each ask, so while the disk
// stays full a quiet minute, and the sets saved meanwhile, cost at most a few copies' worth of
// writes; once room comes back its copy catches up within seconds, with nothing done by the person,
// and then it asks no more.
TEST_F(WatchCopyTest, AStaleCopyCatchesUpOnItsOwnOnceRoomComesBack) {
    SmallFileSystem disk(dataDirectory() / "Watch", 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    launch();
    settle();
    expectWatchCopyEqualsTheDatabase();
    disk.leaveFree(32 << 10);
    for (int set = 1; set <= 12; ++set) {
        saveSet("Set " + std::to_string(set), 100 << 10);
    }
    ASSERT_TRUE(watch().state().copyStale);
    ASSERT_GT(watch().state().statementsNotStored, 0);

    const auto copySize = fs::file_size(databaseFile());
    const auto written = ProcessIOCounters::bytesWritten();
    for (int set = 1; set <= 4; ++set) {
        wait(15);
        saveSet("Meanwhile " + std::to_string(set));
    }
    EXPECT_LE(ProcessIOCounters::bytesWritten() - written, 6 * copySize) << "a few copies' worth";
    EXPECT_NE(tablesOf(watch().databasePath()), tablesOf(databaseFile())) << "no copy found room";

    disk.freeSpace();
    wait(10);
    expectWatchCopyEqualsTheDatabase();
    EXPECT_FALSE(watch().state().copyStale);
    const int caughtUp = watch().state().copiesRequested;
    wait(30);
    EXPECT_EQ(watch().state().copiesRequested, caughtUp) << "a current copy asks for nothing";
}

// The watch's folder is full around the copy it holds, a copy of a few megabytes: no set saved
// meanwhile can be stored there, and its copy is stale. No copy could find room beside it, so the
// watch asks for none: the phone builds no copy for it, the watch holds its copy all the while, and a
// minute of sets costs less than one copy's worth of writes. Once room comes back its copy catches up
// within seconds.
TEST_F(WatchCopyTest, AFullFolderAroundTheCopyTheWatchHoldsCostsNoCopyPerSet) {
    SmallFileSystem disk(dataDirectory() / "Watch", 24 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    launch();
    settle();
    for (int set = 1; set <= 8; ++set) {
        saveSet("Large " + std::to_string(set), 500 << 10);
    }
    expectWatchCopyEqualsTheDatabase();
    disk.leaveFree(0);

    const auto copySize = fs::file_size(watch().databasePath());
    const auto before = watch().state();
    const auto written = ProcessIOCounters::bytesWritten();
    int secondsWithoutCopy = 0;
    for (int set = 1; set <= 4; ++set) {
        saveSet("Meanwhile " + std::to_string(set));
        for (int second = 0; second < 15; ++second) {
            wait(1);
            secondsWithoutCopy += fs::exists(watch().databasePath()) ? 0 : 1;
        }
    }
    const auto after = watch().state();
    EXPECT_EQ(after.statementsNotStored - before.statementsNotStored, 4);
    EXPECT_EQ(after.copiesRequested, before.copiesRequested) << "no copy could find room";
    EXPECT_EQ(after.databasesReceived, before.databasesReceived);
    EXPECT_EQ(secondsWithoutCopy, 0);
    EXPECT_LT(ProcessIOCounters::bytesWritten() - written, copySize) << "less than one copy's worth";

    disk.freeSpace();
    wait(10);
    expectWatchCopyEqualsTheDatabase();
    EXPECT_FALSE(watch().state().copyStale);
}

// A set committed on the phone whose statement had not reached the watch when the program was
// killed (not yet handed over, or waiting while the watch slept): the mark written before the commit
// makes the next start give the watch the whole database. A clean end with everything delivered
// leaves no mark, and the next start sends no copy.
TEST_F(WatchCopyTest, AStatementAKillKeptFromTheWatchReachesItAtTheNextStart) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> kills = {
        {"killed before the statement was handed over", [](const std::string&) {}},
        {"killed while the statement waited for the sleeping watch",
         [](const std::string& insert) {
             watch().setAsleep(true);
             settle();
             KVConnectivityService::defaultService().needExportQuery(insert, std::nullopt);
             settle();
         }},
    };
    launch();
    settle();
    for (const auto& [how, handOver] : kills) {
        SCOPED_TRACE(how);
        expectWatchCopyEqualsTheDatabase();
        KVConnectivityService::defaultService().forgetOwedStatementsWhenDelivered();
        ASSERT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey(
            KVConnectivityService::kStatementsOwedKey));
        const std::string insert =
            std::string("INSERT INTO LOG (exercise_name, weight) VALUES ('") + how + "', '70')";
        SQLiteConnection phone;
        ASSERT_TRUE(phone.open(databaseFile()) && phone.execute(insert));
        phone.close();
        handOver(insert);
        restartAfterAKill();
        expectWatchCopyEqualsTheDatabase();
    }

    saveSet("Delivered");
    Kelvaro2AppDelegate::endBackgroundWork();
    restart();
    expectWatchCopyEqualsTheDatabase();
    EXPECT_EQ(watch().state().databasesReceived, 0) << "nothing was owed";
}

// "Restore success" shows and the program is killed before the restore's own request for a new
// copy: the next start gives the watch the restored data.
TEST_F(WatchCopyTest, ARestoreKilledAfterItsSuccessReachesTheWatchAtTheNextStart) {
    launchWithABackupBeforeASet();
    showSettings()->restoreFromIcloud();
    settle();
    wait(1);
    ASSERT_TRUE(driver_->shows("Restore success"));
    ASSERT_EQ(value("SELECT count(*) FROM LOG WHERE exercise_name = 'After the backup'"), "0");

    restartAfterAKill();
    expectWatchCopyEqualsTheDatabase();
}

// A restore that could be neither finished nor undone, then a switch to another app and back, which
// sends the watch the backup's data and settles what it is owed: the next start puts the person's
// data back and sends it to the watch.
TEST_F(WatchCopyTest, AStartThatPutsThePersonsDataBackSendsItToTheWatch) {
    launchWithABackupBeforeASet();

    const fs::path database = KVDatabase::databasePath();
    const fs::path kept = SettingsCloudBackup::keptFile(*SettingsCloudBackup::files());
    const fs::path unopened = database.string() + "-journal";
    platform::FileRename::setBeforeEach([&](const fs::path& from, const fs::path& to) {
        if (to != database) {
            return std::error_code{};
        }
        if (from == kept) {
            return std::make_error_code(std::errc::io_error);
        }
        fs::create_directory(unopened);
        return std::error_code{};
    });
    showSettings()->restoreFromIcloud();
    settle();
    wait(1);
    platform::FileRename::setBeforeEach(nullptr);
    fs::remove(unopened);
    ASSERT_TRUE(driver_->shows(
        "Please try again\nThe backup could not be opened.\nThe previous data could not be put back."));
    wait(3);
    activateAgain();
    wait(2);
    ASSERT_EQ(tablesOf(watch().databasePath()), tablesOf(database)) << "the watch holds the backup's data";
    ASSERT_FALSE(isCopyDue());
    KVConnectivityService::defaultService().forgetOwedStatementsWhenDelivered();

    restart();
    EXPECT_EQ(value("SELECT count(*) FROM LOG WHERE exercise_name = 'After the backup'"), "1");
    expectWatchCopyEqualsTheDatabase();
}

// Another process holds a write lock on the watch's copy while a set is saved: the phone's action
// and the next one end without waiting for the watch, and the set reaches the watch once the lock
// is gone.
TEST_F(WatchCopyTest, ASaveEndsWithoutWaitingForTheWatchsLockAndTheSetReachesItAfter) {
    launch();
    settle();
    expectWatchCopyEqualsTheDatabase();
    const auto handled = [] {
        const auto state = watch().state();
        return state.statementsApplied + state.statementsNotStored + state.statementsRefused;
    };
    const auto before = handled();
    sqlite3* locker = nullptr;
    sqlite3_open(watch().databasePath().c_str(), &locker);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto& loop = platform::RunLoop::main();
    loop.performAndAwaitItsWork([this] {
        const std::string insert = "INSERT INTO LOG (exercise_name, weight) VALUES ('Locked', '70')";
        execute(insert);
        KVConnectivityService::defaultService().needExportQuery(insert, std::string("iOSaddLogChanges"));
    });
    EXPECT_EQ(handled(), before) << "the save ended while the watch still waited";
    loop.performAndAwaitItsWork([] { platform::Application::shared().window(); });
    EXPECT_EQ(handled(), before) << "so did the next action";
    sqlite3_close(locker);

    wait(15);
    expectWatchCopyEqualsTheDatabase();
}

}  // namespace
