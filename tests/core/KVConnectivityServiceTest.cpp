/*
 * Drives KVConnectivityService against a simulated watch session and peer. Tests change the
 * phone's database or settings, hand the change to the service, and run the main run loop until
 * idle with settle(). They then read what the peer received, what it stored in its own database
 * copy, and which timers the recording target was asked to start or stop. SetUp gives the watch an
 * empty database file and points the service's timer target at the recorder. Statements sent from
 * the watch are checked against the phone's database, including the limits the service puts on
 * what they may run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "TimerTargetRecorder.h"
#include "core/KVConnectivityService.h"
#include "core/KVConnectivityServiceStrategyDictionary.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthQuantity.h"
#include "platform/services/HealthStore.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "support/CoreTestSupport.h"
#include "support/HealthTestSupport.h"
#include "support/SmallFileSystem.h"

namespace {

namespace fs = std::filesystem;
using platform::Dictionary;
using platform::WatchRoute;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// These labels begin each entry of received(); an enum value outside the three cases yields an
// empty label.
std::string routeName(WatchRoute route) {
    switch (route) {
        case WatchRoute::Message:
            return "message";
        case WatchRoute::ApplicationContext:
            return "context";
        case WatchRoute::UserInfo:
            return "user info";
    }
    return "";
}

std::string textOf(const Dictionary& dictionary, const std::string& key) {
    const auto found = dictionary.find(key);
    return found == dictionary.end() ? "<none>" : found->second.stringValue().value_or("<not text>");
}

class KVConnectivityServiceTest : public DatabaseTest {
protected:
    // The watch already holds a copy (an empty one), so it asks the phone for none.
    void SetUp() override {
        DatabaseTest::SetUp();
        session().reset();
        watch().folder();
        // Opening an ofstream creates the empty file that counts as the watch's copy.
        std::ofstream(watch().databasePath());
        KVConnectivityService::defaultService();
        KVConnectivityServiceTimerTarget::setShared(&timers_);
    }
    void TearDown() override {
        // Settling before the recorder is detached lets work the test queued still reach it.
        settle();
        KVConnectivityServiceTimerTarget::setShared(nullptr);
        session().reset();
        platform::Analytics::endSession();
        DatabaseTest::TearDown();
    }

    static KVConnectivityService& service() { return KVConnectivityService::defaultService(); }
    static platform::WatchSession& session() { return platform::WatchSession::defaultSession(); }
    static platform::WatchPeer& watch() { return session().peer(); }
    static platform::UserDefaults& group() {
        return platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID());
    }
    static void settle() { platform::RunLoop::main().runUntilIdle(); }

    void activate() {
        service().activate();
        settle();
        // Being an ASSERT inside a helper, a failure here ends only this helper; callers keep
        // running.
        ASSERT_EQ(session().activationState(), platform::WatchSessionActivationState::Activated);
    }

    // What the watch received, as "route kind" (and the statement for a query).
    static std::vector<std::string> received() {
        std::vector<std::string> deliveries;
        for (const auto& delivery : watch().state().received) {
            // For example, a live query of "DELETE FROM LOG" becomes "message query DELETE FROM
            // LOG", while the settings sent as context become "context userDefaults".
            std::string entry = routeName(delivery.route) + " " + textOf(delivery.dictionary, "messageKey");
            if (textOf(delivery.dictionary, "messageKey") == "query") {
                entry += " " + textOf(delivery.dictionary, "query");
            }
            deliveries.push_back(entry);
        }
        return deliveries;
    }

    // Runs a statement here and hands it to the watch, as the screens do.
    static void change(const std::string& sql,
                       const std::optional<std::string>& notification = std::nullopt) {
        KVDatabase::defaultDatabase().open();
        EXPECT_TRUE(KVDatabase::defaultDatabase().runQuery(sql)) << sql;
        KVDatabase::defaultDatabase().close();
        service().needExportQuery(sql, notification);
    }

    static std::vector<std::string> tableRows(const fs::path& database, const std::string& table) {
        sqlite3* handle = nullptr;
        // The raw read-only handle reads the file directly, without the program's own connection
        // code.
        sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        std::vector<std::string> rows;
        // A missing table makes the prepare fail and leaves statement null, so the loop is skipped
        // and the result is empty instead of an error.
        sqlite3_prepare_v2(handle, ("SELECT * FROM " + table + " ORDER BY 1").c_str(), -1, &statement,
                           nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                // Columns are joined with "|" and SQL NULL is written as the text NULL; a row (1,
                // 'Squat', NULL) becomes "1|Squat|NULL".
                row +=
                    (column ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        sqlite3_close(handle);
        return rows;
    }

    void expectMirrorEqual() const {
        // Rows are ordered by the first column in both files, so rows stored in a different
        // physical order still compare equal.
        for (const char* table : {"EXERCISE", "WORKOUT", "LOG", "TRACKER"}) {
            EXPECT_EQ(tableRows(watch().databasePath(), table), tableRows(databaseFile(), table)) << table;
        }
    }

    // Counts the notifications of one name while the returned token lives.
    platform::ObservationToken count(const std::string& name, int& counter) {
        // The lambda keeps a reference to counter, so the counter must outlive the returned token.
        return platform::NotificationCenter::defaultCenter().addObserver(
            name, [&counter](const platform::Notification&) { ++counter; });
    }

    static bool transfersFolderIsEmpty() {
        std::error_code error;
        // The error_code overloads report a missing or unreadable folder through error instead of
        // throwing. A folder that does not exist counts as empty.
        return !fs::exists(KVConnectivityService::transfersFolder(), error) ||
               fs::is_empty(KVConnectivityService::transfersFolder(), error);
    }

    TimerTargetRecorder timers_;
};

// One sending case: whether the watch is reachable, how the case sends, and the single received()
// entry it must produce.
struct RouteCase {
    const char* name;
    bool reachable;
    std::function<void()> send;
    const char* arrival;
};

TEST_F(KVConnectivityServiceTest, EachKindTakesItsRoute) {
    const Dictionary timerStopped = {{"messageKey", "iOSworkoutTimerStopped"}};
    // Reachability decides the route only for the combined senders. A query falls back to user
    // info and settings sent as context fall back to application context. The direct senders take
    // their own route even when the watch is reachable.
    const std::vector<RouteCase> cases = {
        {"query", true, [] { service().needExportQuery("DELETE FROM LOG", std::nullopt); },
         "message query DELETE FROM LOG"},
        {"query", false, [] { service().needExportQuery("DELETE FROM LOG", std::nullopt); },
         "user info query DELETE FROM LOG"},
        {"settings as context", true, [] { service().needExportUserDefaultsToWatchAsApplicationContext(); },
         "message userDefaults"},
        {"settings as context", false, [] { service().needExportUserDefaultsToWatchAsApplicationContext(); },
         "context userDefaults"},
        {"settings as user info", false, [] { service().needExportUserDefaultsToWatchAsUserInfo(); },
         "user info userDefaults"},
        {"timer", false, [&] { service().sendMessageOrApplicationContext(timerStopped); },
         "context iOSworkoutTimerStopped"},
        {"direct message", true, [&] { service().sendMessage(timerStopped); },
         "message iOSworkoutTimerStopped"},
        {"direct context", true, [&] { service().sendApplicationContext(timerStopped); },
         "context iOSworkoutTimerStopped"},
        {"direct user info", true, [&] { service().sendUserInfo(timerStopped); },
         "user info iOSworkoutTimerStopped"},
    };
    for (const auto& routeCase : cases) {
        // Resetting the session and activating again for every case leaves received() holding only
        // that case's delivery.
        session().reset();
        activate();
        watch().setReachable(routeCase.reachable);
        routeCase.send();
        settle();
        EXPECT_THAT(received(), ElementsAre(routeCase.arrival)) << routeCase.name;
    }
}

TEST_F(KVConnectivityServiceTest, AQueryCarriesItsNotificationNameOnlyWhenGivenOne) {
    activate();
    service().needExportQuery("DELETE FROM LOG", std::nullopt);
    service().needExportQuery("DELETE FROM WORKOUT", "iOSworkoutChanges");
    settle();
    const auto deliveries = watch().state().received;
    ASSERT_EQ(deliveries.size(), 2u);
    // Without a notification name the dictionary has exactly two keys; with one, the name is added
    // under "notification", and the watch posts it.
    EXPECT_EQ(deliveries[0].dictionary, (Dictionary{{"messageKey", "query"}, {"query", "DELETE FROM LOG"}}));
    EXPECT_EQ(deliveries[1].dictionary, (Dictionary{{"messageKey", "query"},
                                                    {"query", "DELETE FROM WORKOUT"},
                                                    {"notification", "iOSworkoutChanges"}}));
    EXPECT_THAT(watch().state().notifications, ElementsAre("iOSworkoutChanges"));
}

TEST_F(KVConnectivityServiceTest, WhatIsHandedOverBeforeActivationArrivesOnceAndInOrder) {
    // Nothing is activated and the watch is asleep, so every hand-over waits in the two queues:
    // the settings in the context queue and the three queries in the user-info queue.
    watch().setAsleep(true);
    service().needExportQuery("DELETE FROM LOG WHERE log_id = 1", std::nullopt);
    service().needExportUserDefaultsToWatchAsApplicationContext();
    service().needExportQuery("DELETE FROM LOG WHERE log_id = 2", std::nullopt);
    service().needExportQuery("DELETE FROM LOG WHERE log_id = 3", "iOSaddLogChanges");
    settle();
    EXPECT_EQ(service().arrayOfMessageOrApplicationContext().size(), 1u);
    EXPECT_EQ(service().arrayOfMessageOrUserInfo().size(), 3u);
    EXPECT_TRUE(received().empty());

    watch().setAsleep(false);
    settle();
    // When the watch wakes, the queued settings arrive before the queries, although they were
    // handed over second. The queries keep their order, and all go as live messages. Each arrives
    // once and both queues are emptied.
    EXPECT_THAT(received(),
                ElementsAre("message userDefaults", "message query DELETE FROM LOG WHERE log_id = 1",
                            "message query DELETE FROM LOG WHERE log_id = 2",
                            "message query DELETE FROM LOG WHERE log_id = 3"));
    EXPECT_TRUE(service().arrayOfMessageOrApplicationContext().empty());
    EXPECT_TRUE(service().arrayOfMessageOrUserInfo().empty());
}

TEST_F(KVConnectivityServiceTest, AFailedLiveMessageArrivesOnceByTheOtherRoute) {
    activate();
    watch().setFailsLiveMessages(true);
    service().needExportQuery("DELETE FROM LOG", std::nullopt);
    service().needExportUserDefaultsToWatchAsApplicationContext();
    settle();
    // With live messages failing, each item is retried once on its fallback route: the query as
    // user info and the settings as application context.
    EXPECT_THAT(received(), ElementsAre("user info query DELETE FROM LOG", "context userDefaults"));
}

TEST_F(KVConnectivityServiceTest, AWatchThatCannotTakeThemDropsEveryDictionaryAndFile) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"unsupported", [] { platform::WatchSession::setSupported(false); }},
        {"tablet", [] { platform::Device::setCurrent(platform::Device::tablet()); }},
        {"not paired", [] { watch().setPaired(false); }},
        {"not installed", [] { watch().setWatchAppInstalled(false); }},
    };
    // Each case makes the watch unable to receive. Nothing may be queued, no transfer may start
    // and no file may be left in the transfers folder.
    for (const auto& [name, makeUnavailable] : cases) {
        session().reset();
        makeUnavailable();
        service().needExportQuery("DELETE FROM LOG", std::nullopt);
        service().needExportUserDefaultsToWatchAsApplicationContext();
        service().forceExportDatabase();
        service().sendFile(databaseFile(), std::nullopt);
        settle();
        EXPECT_FALSE(service().isWatchAppInstalled()) << name;
        EXPECT_TRUE(service().arrayOfMessageOrUserInfo().empty()) << name;
        EXPECT_TRUE(service().arrayOfMessageOrApplicationContext().empty()) << name;
        EXPECT_TRUE(session().outstandingFileTransfers().empty()) << name;
        EXPECT_TRUE(transfersFolderIsEmpty()) << name;
        // Restoring the phone device and activating a fresh session proves nothing was kept back
        // to be sent later.
        platform::Device::setCurrent(platform::Device::phone());
        session().reset();
        activate();
        EXPECT_TRUE(received().empty()) << name;
    }
}

TEST_F(KVConnectivityServiceTest, TheForcedExportGivesTheWatchTheDatabaseAndTheSettings) {
    execute("INSERT INTO LOG (exercise_name, weight) VALUES ('Bench Press', '80')");
    group().setString("UnitWeight", "Kg");
    service().forceExportDatabase();
    settle();
    EXPECT_EQ(watch().state().databasesReceived, 1);
    // The forced export opens with willPrepareForceExport and sends the settings; the database
    // itself goes as a file transfer. That transfer's temporary copy is gone afterwards.
    EXPECT_THAT(received(), ElementsAre("message willPrepareForceExport", "message userDefaults"));
    EXPECT_EQ(textOf(watch().defaults(), "UnitWeight"), "Kg");
    expectMirrorEqual();
    EXPECT_TRUE(transfersFolderIsEmpty());
}

TEST_F(KVConnectivityServiceTest, AWatchInstalledWithoutACopyGetsOneAndAppliesWhatFollows) {
    // With no copy on the watch, activation is expected to make it ask for one (copiesRequested
    // 1). The later changes then go as statements applied to that copy.
    fs::remove(watch().databasePath());
    execute("INSERT INTO LOG (exercise_name, weight) VALUES ('Bench Press', '80')");
    group().setString("UnitWeight", "Kg");
    activate();
    settle();
    EXPECT_EQ(watch().state().copiesRequested, 1);
    EXPECT_EQ(watch().state().databasesReceived, 1);
    EXPECT_EQ(textOf(watch().defaults(), "UnitWeight"), "Kg");
    change("INSERT INTO LOG (exercise_name, weight) VALUES ('Squat', '100')", "iOSaddLogChanges");
    change("UPDATE LOG SET weight = '82.5' WHERE exercise_name = 'Bench Press'");
    settle();
    EXPECT_EQ(watch().state().statementsApplied, 2);
    EXPECT_EQ(watch().state().statementsRefused, 0);
    expectMirrorEqual();
}

TEST_F(KVConnectivityServiceTest, WithoutADatabaseFileTheHandshakeSendsNothing) {
    activate();
    fs::remove(databaseFile());
    // The watch's handshake answer is didPrepareForceExport. With the phone's file gone, nothing
    // is sent and the file is not created again.
    watch().send({{"messageKey", "didPrepareForceExport"}}, WatchRoute::Message);
    settle();
    EXPECT_TRUE(received().empty());
    EXPECT_FALSE(fs::exists(databaseFile()));
}

TEST_F(KVConnectivityServiceTest, AReExportCancelsOnlyTheEarlierDatabaseTransfer) {
    activate();
    watch().setAsleep(true);
    const fs::path picture = platform::FileLocations::documents() / "picture.png";
    std::ofstream(picture) << "picture";
    // The picture transfer carries metadata and the database transfers carry none, which is how
    // the outstanding list is told apart below.
    service().sendFile(picture, Dictionary{{"messageKey", "exerciseImage"},
                                           {"exerciseName", "Curl"},
                                           {"exerciseQuery", "DELETE FROM EXERCISE WHERE 0"}});
    service().transferDatabaseIncludingUserDefaults();
    const auto firstDatabase = session().outstandingFileTransfers().back();
    // The second database transfer cancels the first but leaves the picture transfer queued, so
    // two remain.
    service().transferDatabaseIncludingUserDefaults();
    settle();
    EXPECT_FALSE(firstDatabase->isTransferring());
    const auto outstanding = session().outstandingFileTransfers();
    ASSERT_EQ(outstanding.size(), 2u);
    EXPECT_TRUE(outstanding[0]->metadata());
    EXPECT_FALSE(outstanding[1]->metadata());
    EXPECT_NE(outstanding[0]->file(), outstanding[1]->file());
    EXPECT_EQ(outstanding[1]->file().filename(), "database.sql");

    watch().setAsleep(false);
    settle();
    EXPECT_EQ(watch().state().picturesReceived, 1);
    EXPECT_EQ(watch().state().databasesReceived, 1);
    EXPECT_TRUE(transfersFolderIsEmpty());
    // The transfer copies are removed when done, but the original picture in documents is left in
    // place.
    EXPECT_TRUE(fs::exists(picture));
}

// One way the database copy can fail to reach the watch, paired with the step that lets the next
// attempt succeed.
struct MissedDatabaseCase {
    const char* name;
    // Leaves the database due without a copy on the watch.
    std::function<void()> miss;
    // Lets the next copy through.
    std::function<void()> mend;
};

// The database stays due, through the program's end, until a copy of it has reached the watch
// without an error; the next try then gives the watch the phone's database.
TEST_F(KVConnectivityServiceTest, TheDatabaseStaysDueUntilACopyHasReachedTheWatch) {
    // didPrepareForceExport is the message the watch sends when it wants a copy.
    const auto askedByTheWatch = [] {
        watch().send({{"messageKey", "didPrepareForceExport"}}, WatchRoute::Message);
    };
    const std::vector<MissedDatabaseCase> cases = {
        {"no room for the copy",
         [&] {
             // A regular file in the place of the transfers folder leaves nowhere to write the
             // copy, so no transfer is queued.
             fs::remove_all(KVConnectivityService::transfersFolder());
             std::ofstream(KVConnectivityService::transfersFolder()) << "in the way";
             askedByTheWatch();
             settle();
             EXPECT_TRUE(session().outstandingFileTransfers().empty());
         },
         [] { fs::remove(KVConnectivityService::transfersFolder()); }},
        {"the transfer fails",
         [&] {
             askedByTheWatch();
             // The transfer is queued while the watch sleeps. Uninstalling the watch app before it
             // wakes makes that transfer fail.
             watch().setAsleep(true);
             settle();
             watch().setWatchAppInstalled(false);
             watch().setAsleep(false);
             settle();
         },
         [] { watch().setWatchAppInstalled(true); }},
        {"no watch application",
         [] {
             watch().setWatchAppInstalled(false);
             service().forceExportDatabase();
             settle();
         },
         [] { watch().setWatchAppInstalled(true); }},
        {"the program ends first",
         [&] {
             // A transfer is left outstanding, then the session and all user defaults are reset.
             // The due flag is expected to survive both.
             askedByTheWatch();
             watch().setAsleep(true);
             settle();
             ASSERT_EQ(session().outstandingFileTransfers().size(), 1u);
             session().reset();
             platform::UserDefaults::resetAll();
         },
         [] {}},
    };
    for (const auto& missed : cases) {
        session().reset();
        activate();
        // The row named after the case gives the phone data the watch lacks, so the mirror check
        // shows the later copy is current.
        execute("INSERT INTO LOG (exercise_name, weight) VALUES ('" + std::string(missed.name) + "', '80')");
        missed.miss();
        settle();
        EXPECT_EQ(watch().state().databasesReceived, 0) << missed.name;
        EXPECT_TRUE(
            platform::UserDefaults::standardUserDefaults().boolForKey(KVConnectivityService::kDatabaseDueKey))
            << missed.name;

        missed.mend();
        settle();
        // After mending, sendDueDatabase sends the copy and clears the flag. A second call finds
        // nothing due, so the count stays at 1.
        service().sendDueDatabase();
        settle();
        EXPECT_EQ(watch().state().databasesReceived, 1) << missed.name;
        EXPECT_FALSE(
            platform::UserDefaults::standardUserDefaults().boolForKey(KVConnectivityService::kDatabaseDueKey))
            << missed.name;
        expectMirrorEqual();
        service().sendDueDatabase();
        settle();
        EXPECT_EQ(watch().state().databasesReceived, 1) << missed.name << ": nothing is due any more";
    }
}

// A restore while a copy is on its way: the copy made before it arrives but settles nothing, and
// a try meanwhile asks for no other.
TEST_F(KVConnectivityServiceTest, OnlyACopyMadeSinceTheLatestNeedSettlesTheDueDatabase) {
    const auto due = [] {
        return platform::UserDefaults::standardUserDefaults().boolForKey(
            KVConnectivityService::kDatabaseDueKey);
    };
    activate();
    watch().setAsleep(true);
    // A copy is already in flight while the watch sleeps. sendDueDatabase adds no second request,
    // which leaves only the settings as a user-info transfer.
    service().transferDatabaseIncludingUserDefaults();
    service().sendDueDatabase();
    settle();
    EXPECT_EQ(session().outstandingUserInfoTransfers().size(), 1u) << "the settings, and no second request";

    execute("INSERT INTO LOG (exercise_name, weight) VALUES ('Restored', '80')");
    // The insert and forced export stand for a restore made while the earlier copy is still on its
    // way. Turning support off makes the answer to the new request unable to send.
    service().forceExportDatabase();
    // The answer to this request finds the phone unable to send.
    platform::WatchSession::setSupported(false);
    watch().setAsleep(false);
    settle();
    // The old copy arrives but was made before the latest need, so the due flag stays set.
    EXPECT_EQ(watch().state().databasesReceived, 1) << "the copy made before the restore";
    EXPECT_TRUE(due());

    platform::WatchSession::setSupported(true);
    service().sendDueDatabase();
    settle();
    EXPECT_FALSE(due());
    EXPECT_EQ(watch().state().databasesReceived, 2);
    expectMirrorEqual();
}

// A statement the watch could not store (its disk was full) leaves its copy short of the phone's: it
// keeps the copy and asks for a new one, and the phone's copy catches it up.
TEST_F(KVConnectivityServiceTest, AWatchThatCouldNotStoreAStatementCatchesUpWithThePhone) {
    // A 4 MiB (4 << 20 bytes) file system mounted over the watch folder lets the test fill the
    // watch's disk. Where mounting is impossible, the test is skipped.
    SmallFileSystem disk(watch().folder(), 4 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    activate();
    ASSERT_EQ(watch().state().databasesReceived, 1) << "the watch asked for its first copy";
    change("INSERT INTO LOG (exercise_name, weight) VALUES ('Before', '80')", "iOSaddLogChanges");
    settle();
    // Advancing by the copy-request interval lets the watch's second request go out;
    // copiesRequested is then expected to reach 2.
    platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
    // Only 32 KiB (32 << 10) stay free while the next statement carries 200 KiB of notes, so the
    // watch cannot store it.
    disk.leaveFree(32 << 10);
    {
        // The phone's answer waits until the watch's disk has room again.
        const KVConnectivityService::DatabaseHold hold;
        change(
            "INSERT INTO LOG (exercise_name, notes) VALUES ('Lost', '" + std::string(200 << 10, 'n') + "')",
            "iOSaddLogChanges");
        settle();
        EXPECT_EQ(watch().state().statementsNotStored, 1);
        EXPECT_TRUE(watch().state().copyStale);
        EXPECT_EQ(watch().state().copiesRequested, 2);
        // The watch's LOG keeps only the row from before, and its copy is marked stale instead of
        // being half-updated.
        EXPECT_EQ(tableRows(watch().databasePath(), "LOG").size(), 1u) << "the watch keeps its copy";
        disk.freeSpace();
    }
    service().sendDueDatabase();
    settle();
    EXPECT_EQ(watch().state().databasesReceived, 2);
    EXPECT_FALSE(watch().state().copyStale);
    expectMirrorEqual();
}

// While the database is held, the copy the watch asks for waits; it goes when the hold has ended.
TEST_F(KVConnectivityServiceTest, ACopyAskedForWhileTheDatabaseIsHeldGoesOnceTheHoldHasEnded) {
    activate();
    {
        // While the hold lives, neither the watch's request nor sendDueDatabase starts a transfer.
        // The row inserted during the hold must appear in the copy sent once the hold ends.
        const KVConnectivityService::DatabaseHold hold;
        watch().send({{"messageKey", "didPrepareForceExport"}}, WatchRoute::Message);
        settle();
        service().sendDueDatabase();
        settle();
        EXPECT_EQ(watch().state().databasesReceived, 0);
        EXPECT_TRUE(session().outstandingFileTransfers().empty());
        execute("INSERT INTO LOG (exercise_name, weight) VALUES ('Upgraded', '80')");
    }
    service().sendDueDatabase();
    settle();
    EXPECT_EQ(watch().state().databasesReceived, 1);
    expectMirrorEqual();
}

TEST_F(KVConnectivityServiceTest, ARestStartedOnTheWatchStartsThePhonesRestTimerOnce) {
    activate();
    watch().startBreakTimer(90);
    settle();
    // Timer calls are recorded as text; "rest to +90" is a rest timer set 90 seconds ahead.
    EXPECT_THAT(timers_.calls, ElementsAre("rest to +90"));
    EXPECT_EQ(group().dateForKey("WKbreakTimerStartDate"), platform::Clock::now());
    EXPECT_EQ(group().integerForKey("TimerSeconds"), 90);
    EXPECT_TRUE(group().boolForKey("WKbreakTimerRunning"));

    platform::Clock::advance(10);
    // A second start while the rest runs updates TimerSeconds to 60 but does not restart the
    // phone's timer.
    watch().startBreakTimer(60);
    settle();
    EXPECT_THAT(timers_.calls, ElementsAre("rest to +90"));
    EXPECT_EQ(group().integerForKey("TimerSeconds"), 60);
}

TEST_F(KVConnectivityServiceTest, ARestThatHasEndedOrHasNoStartLeavesThePhonesTimerAlone) {
    activate();
    group().setBool("WKbreakTimerRunning", true);
    group().setObject("WKbreakTimerStartDate", platform::Clock::now());
    // Without a start date the message leaves the running flag as it was and starts no timer.
    watch().send({{"messageKey", "WKbreakTimerStarted"}, {"TimerSeconds", 60}}, WatchRoute::Message);
    settle();
    EXPECT_TRUE(group().boolForKey("WKbreakTimerRunning"));

    const platform::Date longAgo = platform::Clock::now().addingSeconds(-100);
    // A rest that started 100 seconds ago and lasts 60 is already over, so its keys are cleared
    // and no timer is started.
    watch().send(
        {{"messageKey", "WKbreakTimerStarted"}, {"WKbreakTimerStartDate", longAgo}, {"TimerSeconds", 60}},
        WatchRoute::Message);
    settle();
    EXPECT_FALSE(group().boolForKey("WKbreakTimerRunning"));
    EXPECT_FALSE(group().objectForKey("WKbreakTimerStartDate"));
    EXPECT_TRUE(timers_.calls.empty());
}

TEST_F(KVConnectivityServiceTest, AStoppedRestClearsItsKeysAndStopsThePhonesTimer) {
    activate();
    group().setBool("WKbreakTimerRunning", true);
    group().setObject("WKbreakTimerStartDate", platform::Clock::now());
    watch().stopBreakTimer();
    settle();
    EXPECT_FALSE(group().boolForKey("WKbreakTimerRunning"));
    EXPECT_FALSE(group().objectForKey("WKbreakTimerStartDate"));
    EXPECT_THAT(timers_.calls, ElementsAre("rest stop"));
}

TEST_F(KVConnectivityServiceTest, AWorkoutStartedWithoutDatesRunsFromNow) {
    activate();
    int started = 0;
    const auto observation = count("WKworkoutTimerStarted", started);
    // The clock is advanced first so that "now" differs from the test's start. Both stored dates
    // must equal the time of handling, and the timer runs from +0.
    platform::Clock::advance(30);
    watch().send({{"messageKey", "WKworkoutTimerStarted"}}, WatchRoute::UserInfo);
    settle();
    EXPECT_EQ(group().dateForKey("WKworkoutTimerStartDate"), platform::Clock::now());
    EXPECT_EQ(group().dateForKey("WKworkoutTimerSavedDate"), platform::Clock::now());
    EXPECT_TRUE(group().boolForKey("WKworkoutTimerRunning"));
    EXPECT_THAT(timers_.calls, ElementsAre("workout from +0"));
    EXPECT_EQ(started, 1);
}

TEST_F(KVConnectivityServiceTest, AStoppedWorkoutHandsItsKeysToTheNotification) {
    activate();
    const platform::Date start = platform::Clock::now().addingSeconds(-600);
    // Given a start 600 seconds ago, the saved date is not written and the timer is told to run
    // from -600.
    watch().send({{"messageKey", "WKworkoutTimerStarted"}, {"WKworkoutTimerStartDate", start}},
                 WatchRoute::Message);
    settle();
    EXPECT_FALSE(group().objectForKey("WKworkoutTimerSavedDate"));
    std::optional<Dictionary> userInfo;
    const auto observation = platform::NotificationCenter::defaultCenter().addObserver(
        "WKworkoutTimerStopped",
        [&userInfo](const platform::Notification& note) { userInfo = note.userInfo; });
    watch().stopWorkoutTimer();
    settle();
    ASSERT_TRUE(userInfo);
    // The stop notification carries only the start date, which is read before the keys are
    // cleared.
    EXPECT_EQ(*userInfo, (Dictionary{{"WKworkoutTimerStartDate", start}}));
    EXPECT_FALSE(group().objectForKey("WKworkoutTimerStartDate"));
    EXPECT_FALSE(group().boolForKey("WKworkoutTimerRunning"));
    EXPECT_THAT(timers_.calls, ElementsAre("workout from -600", "workout stop"));
}

TEST_F(KVConnectivityServiceTest, AWorkoutStoppedOnTheWatchIsWrittenToHealthWithNoScreenOpen) {
    allowHealthWorkouts();
    activate();
    const platform::Date start = platform::Clock::now().addingSeconds(-1200);
    struct Case {
        const char* name;
        bool settingCalories;
        std::optional<double> stored;
        double kilocalories;
    };
    // Energy is written only when the setting is on and a value was stored: 85 when both hold, 0
    // with nothing stored, and 0 with the setting off even though 85 is stored.
    for (const Case& energyCase :
         {Case{"calories counted", true, 85.0, 85}, Case{"none stored", true, std::nullopt, 0},
          Case{"calories off", false, 85.0, 0}}) {
        SCOPED_TRACE(energyCase.name);
        group().setBool("settingCalories", energyCase.settingCalories);
        watch().send({{"messageKey", "WKworkoutTimerStarted"}, {"WKworkoutTimerStartDate", start}},
                     WatchRoute::Message);
        settle();
        if (energyCase.stored) {
            group().setDouble("WKworkoutCaloriesDouble", *energyCase.stored);
        }
        watch().stopWorkoutTimer();
        settle();
        const auto workouts = savedHealthWorkouts();
        ASSERT_EQ(workouts.size(), 1u);
        ASSERT_TRUE(workouts[0]);
        EXPECT_EQ(workouts[0]->startDate(), start);
        EXPECT_EQ(workouts[0]->endDate(), platform::Clock::now());
        EXPECT_EQ(workouts[0]->totalEnergyBurned()->doubleValueForUnit(platform::HealthUnit::kilocalorie()),
                  energyCase.kilocalories);
        EXPECT_EQ(workouts[0]->metadata().at(platform::kHealthMetadataKeyWorkoutBrandName).stringValue(),
                  "Kelvaro");
        // Each saved workout is deleted so the next case again finds exactly one.
        platform::HealthStore().deleteObject(workouts[0], {});
    }
    // The last stop comes with no start stored, since the previous stop cleared it.
    watch().stopWorkoutTimer();
    settle();
    EXPECT_TRUE(savedHealthWorkouts().empty()) << "a stop without a stored start writes nothing";
}

TEST_F(KVConnectivityServiceTest, SettingsFromTheWatchChangeOnlyTheirKeysWhateverTheRoute) {
    activate();
    group().setString("UnitHeight", "Inch");
    int imports = 0;
    const auto observation = count("finishImportUserDefaults", imports);
    for (const WatchRoute route :
         {WatchRoute::Message, WatchRoute::ApplicationContext, WatchRoute::UserInfo}) {
        // UnitWeight is set back to Lb before each route, so every route has to change it again.
        // UnitHeight, which the watch does not send, must survive each one.
        group().setString("UnitWeight", "Lb");
        watch().sendUserDefaults({{"UnitWeight", "Kg"}}, route);
        settle();
        EXPECT_EQ(group().stringForKey("UnitWeight"), "Kg") << routeName(route);
        EXPECT_EQ(group().stringForKey("UnitHeight"), "Inch") << routeName(route);
    }
    EXPECT_EQ(imports, 3);
}

TEST_F(KVConnectivityServiceTest, AStatementFromTheWatchRunsOffTheMainLoopBeforeItsNotification) {
    activate();
    std::vector<std::string> countsSeen;
    const auto observation = platform::NotificationCenter::defaultCenter().addObserver(
        "WKaddLogChanges", [&](const platform::Notification&) {
            EXPECT_TRUE(platform::RunLoop::main().isMainThread());
            countsSeen.push_back(value("SELECT count(*) FROM LOG"));
        });
    // The statement runs off the main loop, but the observer sees the new row already stored, on
    // the main thread. Nothing is sent back to the watch.
    watch().sendQuery("INSERT INTO LOG (exercise_name) VALUES ('Dip')", "WKaddLogChanges");
    settle();
    EXPECT_THAT(countsSeen, ElementsAre("1"));
    EXPECT_EQ(value("SELECT count(*) FROM LOG"), "1");
    EXPECT_TRUE(received().empty());
}

TEST_F(KVConnectivityServiceTest, StatementsFromTheWatchChangeRowsOfTheFourTablesOnly) {
    activate();
    const fs::path evil = dataDirectory() / "evil.sql";
    // Each refused statement would drop or change the schema, touch another file, change the user
    // version, add a trigger, or write the SETTINGS table, which is not one of the four.
    const std::vector<std::string> refused = {
        "DROP TABLE LOG",
        "ATTACH DATABASE '" + evil.string() + "' AS evil",
        "PRAGMA user_version = 3",
        "CREATE TABLE evil (x)",
        "ALTER TABLE LOG ADD COLUMN evil TEXT",
        "UPDATE SETTINGS SET value = 0",
        "VACUUM INTO '" + evil.string() + "'",
        "CREATE TRIGGER evil AFTER INSERT ON LOG BEGIN DELETE FROM WORKOUT; END",
    };
    execute(
        "CREATE TABLE SETTINGS (id integer primary key,flag text,value integer);"
        "INSERT INTO SETTINGS (flag, value) VALUES ('converted', 1)");
    const auto settingsBefore = rows("SELECT * FROM SETTINGS");
    for (const auto& statement : refused) {
        watch().sendQuery(statement);
    }
    // The TRACKER insert is sent last among valid rows; it is applied, which shows that the
    // refusals before it did not stop the queue.
    watch().sendQuery("INSERT INTO TRACKER (date, weight) VALUES ('2024-01-01', '70')");
    settle();
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "70");
    EXPECT_EQ(columnsOf("LOG").size(), 13u);
    EXPECT_EQ(value("PRAGMA user_version"), "0");
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'evil'"), "0");
    EXPECT_EQ(rows("SELECT * FROM SETTINGS"), settingsBefore);
    // Neither ATTACH nor VACUUM INTO may create the file.
    EXPECT_FALSE(fs::exists(evil));
}

// Each of these would leak an address, load code, never end, build a huge value, fill the disk or
// take long to prepare: a chain of WITH clauses, each naming the one before twice, doubles the work
// with each clause, so WITH and a SELECT inside another statement are refused before preparing.
TEST_F(KVConnectivityServiceTest, StatementsFromTheWatchAreRefusedDangerousFunctionsAndStopAtTheirLimits) {
    activate();
    // Besides the refused functions and unbounded work, the list holds a statement with an
    // embedded NUL; the explicit length of 34 keeps the text after it. It also holds a WITH chain
    // and a DELETE with a nested SELECT.
    const std::vector<std::string> hostile = {
        "INSERT INTO LOG (notes) VALUES (hex(fts3_tokenizer('simple')))",
        "SELECT fts3_tokenizer('evil', x'0100000000000000')",
        "SELECT load_extension('/tmp/evil.so')",
        "INSERT INTO LOG (notes) SELECT readfile('/etc/passwd')",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n",
        "INSERT INTO LOG (notes) VALUES (replace(printf('%.*c', 1000000, 'x'), 'x', 'xxxxxxxxxx'))",
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) INSERT INTO LOG (notes) SELECT "
        "printf('%.*c', 1000000, 'x') FROM n",
        std::string("DELETE FROM LOG\0 WHERE log_id = 99", 34),
        "WITH a(x) AS (SELECT 1), b(x) AS (SELECT a.x FROM a, a AS c) "
        "DELETE FROM LOG WHERE log_id IN (SELECT x FROM b)",
        "DELETE FROM LOG WHERE log_id IN (SELECT log_id FROM LOG)",
    };
    execute("INSERT INTO LOG (exercise_name) VALUES ('Kept')");
    int refused = 0;
    for (const auto& statement : hostile) {
        // runWatchQuery is called directly, returning false for a refusal, so every statement in
        // the list must count once.
        refused += KVConnectivityServiceStrategyDictionary::runWatchQuery(statement) ? 0 : 1;
    }
    EXPECT_EQ(refused, static_cast<int>(hostile.size()));
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG ORDER BY log_id"), ElementsAre("Kept"));
    // The database must stay under 80 MiB (80 << 20 bytes), so none of the large-value statements
    // wrote anything.
    EXPECT_LT(fs::file_size(KVDatabase::databasePath()), std::uintmax_t{80} << 20);
    // A plain insert is still accepted afterwards, so the refusals above are not a blanket block.
    EXPECT_TRUE(KVConnectivityServiceStrategyDictionary::runWatchQuery(
        "INSERT INTO LOG (exercise_name, date) VALUES ('DIP', '2024-01-01 00:00:00')"));
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG ORDER BY log_id"), ElementsAre("Kept", "DIP"));
}

// Whether another connection holds the write lock of the database, found without waiting.
bool writeLockTaken(const fs::path& database) {
    sqlite3* handle = nullptr;
    sqlite3_open(database.c_str(), &handle);
    // A fresh handle has no busy timeout, so BEGIN IMMEDIATE returns SQLITE_BUSY at once when
    // another connection holds the write lock.
    const bool taken = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
    // The ROLLBACK ends the transaction if BEGIN succeeded, so this check never keeps the lock
    // itself.
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return taken;
}

// A statement of the watch that would hold the write lock for seconds in one call is refused
// before it takes the lock, so the set saved meanwhile on the phone waits for nothing.
TEST_F(KVConnectivityServiceTest, ASetSavedWhileTheWatchSendsAStatementIsStored) {
    execute("INSERT INTO LOG (exercise_name) VALUES ('Kept')");
    std::atomic<bool> watchDone = false;
    std::thread watchStatement([&watchDone] {
        // The two printf values build strings of 1,500,000 and 700,001 characters. The statement
        // must be refused without changing notes.
        EXPECT_FALSE(KVConnectivityServiceStrategyDictionary::runWatchQuery(
            "UPDATE LOG SET notes = instr(printf('%.*c',1500000,'a'), printf('%.*c',700000,'a')||'b') WHERE "
            "log_id=1"));
        watchDone = true;
    });
    // Polling stops either once the watch's statement is seen holding the lock or once it has
    // finished, so the loop cannot spin after a quick refusal.
    while (!watchDone && !writeLockTaken(databaseFile())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    KVDatabase::defaultDatabase().open();
    EXPECT_TRUE(KVDatabase::defaultDatabase().runQuery("INSERT INTO LOG (exercise_name) VALUES ('Saved')"));
    KVDatabase::defaultDatabase().close();
    watchStatement.join();
    EXPECT_THAT(rows("SELECT exercise_name, notes FROM LOG ORDER BY log_id"),
                ElementsAre("Kept|NULL", "Saved|NULL"));
}

// Each statement of the burst holds the write lock as long as the watch's statements may (every
// comparison of the join copies a megabyte, and it changes nothing) and the next is queued at once;
// the sets saved meanwhile on the phone are stored all the same.
TEST_F(KVConnectivityServiceTest, ABurstOfWatchStatementsNeverFailsTheSetsSavedMeanwhile) {
    // Twenty rows of 1 MiB notes (1048576 characters) give the join large values to compare.
    execute(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20) "
        "INSERT INTO LOG (exercise_name, notes) SELECT 'Kept', printf('%.*c', 1048576, 'x') FROM n");
    // The left side ends in 'x' and the right in a digit of c.log_id, so no row ever matches and
    // the update changes nothing, yet it compares every pair of rows.
    const std::string slowUpdate =
        "UPDATE LOG SET notes = 'y' FROM LOG b, LOG c WHERE LOG.notes || 'x' = b.notes || c.log_id";
    for (int statement = 0; statement < 16; ++statement) {
        // Sixteen statements are handed over as if received from the watch, each through handle(),
        // so they queue one after another.
        KVConnectivityServiceStrategyDictionary fromWatch;
        fromWatch.messageDictionary = Dictionary{{"messageKey", "query"}, {"query", slowUpdate}};
        fromWatch.handle();
    }
    bool burstUnderWay = false;
    // Waits up to about ten seconds for the burst to hold the write lock; the phone's inserts
    // below must land while it is under way.
    for (int look = 0; look < 10000 && !(burstUnderWay = writeLockTaken(databaseFile())); ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(burstUnderWay);
    for (const char* set : {"1", "2", "3"}) {
        KVDatabase::defaultDatabase().open();
        EXPECT_TRUE(KVDatabase::defaultDatabase().runQuery(
            std::string("INSERT INTO LOG (exercise_name, set_nr) VALUES ('Saved', '") + set + "')"))
            << set;
        KVDatabase::defaultDatabase().close();
    }
    settle();
    EXPECT_THAT(rows("SELECT set_nr FROM LOG WHERE exercise_name = 'Saved' ORDER BY log_id"),
                ElementsAre("1", "2", "3"));
    // The twenty Kept rows are still there, so the burst changed nothing.
    EXPECT_EQ(value("SELECT count(*) FROM LOG WHERE exercise_name = 'Kept'"), "20");
}

TEST_F(KVConnectivityServiceTest, ChangesOfTheWatchStateAreAnnouncedAndTheSessionActivatedAgain) {
    activate();
    int announcements = 0;
    const auto observation =
        count(KVConnectivityService::kSessionWatchStateDidChangeNotification, announcements);
    watch().setReachable(false);
    settle();
    // Losing reachability alone is not announced. Unpairing is expected to give three
    // announcements and leave the session activated again.
    EXPECT_EQ(announcements, 0);
    watch().setPaired(false);
    settle();
    EXPECT_EQ(announcements, 3);
    EXPECT_EQ(session().activationState(), platform::WatchSessionActivationState::Activated);
}

TEST_F(KVConnectivityServiceTest, TheWatchIsReportedToAnalyticsOncePerInstallation) {
    platform::Analytics::startSession("test");
    // Two activations are expected to give one report, with the two events recorded once each.
    service().activate();
    service().activate();
    settle();
    std::vector<nlohmann::json> events;
    std::ifstream log(platform::Analytics::logFilePath());
    for (std::string line; std::getline(log, line);) {
        const auto entry = nlohmann::json::parse(line);
        // Only lines of type "event" are kept; the log can hold other kinds of entries as well.
        if (entry["type"] == "event") {
            events.push_back(entry["parameters"]);
        }
    }
    EXPECT_THAT(events,
                ElementsAre(nlohmann::json{{"paired", "YES"}}, nlohmann::json{{"app installed", "YES"}}));
    // WatchCheck marks that the report was made for this installation.
    EXPECT_TRUE(group().boolForKey("WatchCheck"));
}

TEST_F(KVConnectivityServiceTest, TheMirrorEqualsThePhoneAfterAScriptedSession) {
    execute("INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Bench Press', 'Chest', '100025')");
    service().forceExportDatabase();
    settle();
    ASSERT_EQ(watch().state().databasesReceived, 1);

    // The names pass through KVStyle::normalizeString, as the screens do, because they contain an
    // apostrophe that goes into SQL literals.
    const std::string workout = KVStyle::normalizeString("Mike's Push");
    change("INSERT INTO WORKOUT ('workout_name', 'order_nr', 'is_separator') VALUES ('" + workout +
               "', '0', 'NO')",
           "iOSworkoutChanges");
    change(
        "INSERT INTO WORKOUT ('workout_name', 'workout_exercise_name', 'order_nr', 'is_separator') VALUES "
        "('" +
            workout + "', 'Bench Press', '1', 'NO')",
        "iOSworkoutExercisesChanges");
    // Changes go while the watch is unreachable, then with live messages failing, then while
    // asleep, so every fallback route carries part of the session.
    watch().setReachable(false);
    change(
        "INSERT INTO LOG ('exercise_name', 'workout_name', 'set_nr', 'weight', 'reps') VALUES ('Bench "
        "Press', '" +
            workout + "', '1', '80', '8')",
        "iOSaddLogChanges");
    change(
        "INSERT INTO LOG ('exercise_name', 'workout_name', 'set_nr', 'weight', 'reps') VALUES ('Bench "
        "Press', '" +
            workout + "', '2', '82.5', '6')",
        "iOSaddLogChanges");
    watch().setReachable(true);
    watch().setFailsLiveMessages(true);
    change(
        "UPDATE WORKOUT SET last_weight = '82.5', last_reps = '6' WHERE workout_exercise_name = 'Bench "
        "Press'");
    watch().setFailsLiveMessages(false);
    watch().setAsleep(true);
    change("DELETE FROM LOG WHERE set_nr = '1'", "iOSaddLogChanges");
    change("INSERT OR REPLACE INTO TRACKER ('date', 'weight') VALUES ('2024-03-04', '81')");

    // The phone stores the picture as Base64 text in its own row; the watch gets the raw bytes as
    // a file, with the insert's image left empty.
    const std::string picture = platform::Base64::encode(platform::Data(70000, 0x5a));
    const std::string exercise = KVStyle::normalizeString("Dan's Curl");
    const std::string insert =
        "INSERT OR REPLACE INTO EXERCISE ('name', 'musclegroup', 'icon', 'image', 'id') VALUES ('" +
        exercise + "', 'Arms', 'icon', '%s', 'id')";
    KVDatabase::defaultDatabase().open();
    EXPECT_TRUE(
        KVDatabase::defaultDatabase().runQuery(std::string(insert).replace(insert.find("%s"), 2, picture)));
    KVDatabase::defaultDatabase().close();
    // 0F3A.png is written into the app-group container, so the file sent with the exercise query
    // exists there.
    const fs::path pictureFile =
        *platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID()) /
        "0F3A.png";
    std::ofstream(pictureFile, std::ios::binary) << std::string(70000, 0x5a);
    service().sendFile(pictureFile,
                       Dictionary{{"messageKey", "exerciseImage"},
                                  {"exerciseName", exercise},
                                  {"exerciseQuery", std::string(insert).replace(insert.find("%s"), 2, "")}});
    watch().setAsleep(false);
    settle();

    watch().sendQuery(
        "INSERT INTO LOG ('exercise_name', 'set_nr', 'weight', 'reps') VALUES ('Dip', '1', '0', '12')",
        "WKaddLogChanges");
    // The watch's DROP TABLE is refused, so TRACKER still exists for the mirror comparison.
    watch().sendQuery("DROP TABLE TRACKER");
    settle();

    // Deleting set 1 leaves set 2 of Bench Press, and the watch's Dip makes two rows.
    EXPECT_EQ(value("SELECT count(*) FROM LOG"), "2");
    // The stored image has the length of the Base64 text, so the phone's own picture is kept and
    // not replaced by the empty value in the file's query.
    EXPECT_EQ(value("SELECT length(image) FROM EXERCISE WHERE id = 'id'"), std::to_string(picture.size()));
    expectMirrorEqual();
    EXPECT_EQ(watch().state().picturesReceived, 1);
    // Live messages and queued transfers are separate routes: their order towards each other is not kept.
    EXPECT_THAT(watch().state().notifications,
                UnorderedElementsAre("iOSworkoutChanges", "iOSworkoutExercisesChanges", "iOSaddLogChanges",
                                     "iOSaddLogChanges", "iOSaddLogChanges"));
    EXPECT_TRUE(transfersFolderIsEmpty());
}

}  // namespace
