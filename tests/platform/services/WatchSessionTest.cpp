/*
 * Tests the watch session by driving the phone's side against a simulated watch peer and checking
 * that peer's database copy with SQLite directly. A recording delegate turns every callback into a
 * short text, so that tests can compare the order of events. Each test starts with a reset session
 * singleton and an empty copy, and it drains the main run loop to let transfers and callbacks
 * finish. The later fixtures mount a small file system on the watch's folder, use up descriptors
 * or lock the copy to make storage fail. They then check that the watch marks its copy stale,
 * backs off its requests for a new one and catches up when a copy arrives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Base64.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/SQLiteRowWriteAuthorizer.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "support/DescriptorCrowd.h"
#include "support/FifoInTheWay.h"
#include "support/HotJournals.h"
#include "support/SmallFileSystem.h"
#include "support/TestEnvironment.h"

using platform::Dictionary;
using platform::WatchRoute;
using platform::WatchSession;
using platform::WatchSessionErrorCode;
using ::testing::ElementsAre;

namespace {

// Records what the session tells its delegate, as short texts.
class RecordingDelegate : public platform::WatchSessionDelegate {
public:
    // The flag is only ever set, never cleared, so one activation reported on the main thread
    // keeps calledOnMainThread true for the rest of the test.
    void sessionActivationDidCompleteWithStateError(
        WatchSession&, platform::WatchSessionActivationState state,
        const std::optional<platform::WatchSessionError>&) override {
        record(state == platform::WatchSessionActivationState::Activated ? "activated" : "not activated");
        // The lock is taken separately, after record() has returned, because record() locks the
        // same non-recursive mutex.
        std::lock_guard lock(mutex_);
        calledOnMainThread_ = calledOnMainThread_ || platform::RunLoop::main().isMainThread();
    }
    void sessionDidBecomeInactive(WatchSession&) override { record("inactive"); }
    void sessionDidDeactivate(WatchSession&) override { record("deactivated"); }
    void sessionWatchStateDidChange(WatchSession&) override { record("watch state"); }
    void sessionReachabilityDidChange(WatchSession&) override { record("reachability"); }
    void sessionDidReceiveMessage(WatchSession&, const Dictionary& message) override {
        record("message " + kindOf(message));
    }
    void sessionDidReceiveApplicationContext(WatchSession&, const Dictionary& context) override {
        record("context " + kindOf(context));
    }
    void sessionDidReceiveUserInfo(WatchSession&, const Dictionary& userInfo) override {
        record("user info " + kindOf(userInfo));
    }
    void sessionDidFinishFileTransferError(WatchSession&,
                                           const std::shared_ptr<platform::WatchSessionFileTransfer>&,
                                           const std::optional<platform::WatchSessionError>& error) override {
        record(error ? "file failed " + codeOf(*error) : "file finished");
    }
    void sessionDidFinishUserInfoTransferError(
        WatchSession&, const std::shared_ptr<platform::WatchSessionUserInfoTransfer>&,
        const std::optional<platform::WatchSessionError>& error) override {
        record(error ? "user info failed " + codeOf(*error) : "user info finished");
    }

    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool calledOnMainThread() const {
        std::lock_guard lock(mutex_);
        return calledOnMainThread_;
    }

    // These texts are the ones the tests' expected event lists are written in. Any code not listed
    // here reads as "other".
    static std::string codeOf(const platform::WatchSessionError& error) {
        switch (error.code) {
            case WatchSessionErrorCode::NotReachable:
                return "not reachable";
            case WatchSessionErrorCode::DeliveryFailed:
                return "delivery failed";
            case WatchSessionErrorCode::TransferCancelled:
                return "cancelled";
            case WatchSessionErrorCode::FileNotFound:
                return "no file";
            case WatchSessionErrorCode::SessionNotActivated:
                return "not activated";
            case WatchSessionErrorCode::NotSupported:
                return "not supported";
            default:
                return "other";
        }
    }

private:
    // A dictionary without "messageKey", or one whose value is not a string, reads as "?".
    static std::string kindOf(const Dictionary& dictionary) {
        const auto found = dictionary.find("messageKey");
        return found == dictionary.end() ? "?" : found->second.stringValue().value_or("?");
    }
    void record(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event);
    }

    // The mutex is needed because callbacks can arrive off the main thread, as the first test
    // expects, while the test thread reads events_ and calledOnMainThread_.
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    bool calledOnMainThread_ = false;
};

// The prefix matches the delegate's texts, so that received() and events() can be compared in the
// same form. Every route other than Message and ApplicationContext is labelled user info.
std::string kindOf(const platform::WatchPeerDelivery& delivery) {
    const char* route = delivery.route == WatchRoute::Message              ? "message "
                        : delivery.route == WatchRoute::ApplicationContext ? "context "
                                                                           : "user info ";
    const auto found = delivery.dictionary.find("messageKey");
    return route + (found == delivery.dictionary.end() ? std::string("?") : *found->second.asString());
}

Dictionary message(const std::string& kind) {
    return {{"messageKey", kind}};
}

class WatchSessionTest : public FreshInstallation {
protected:
    // The watch of most tests already holds a copy (an empty one), so it asks the phone for none.
    void SetUp() override {
        FreshInstallation::SetUp();
        // The session is a process-wide singleton, so it is reset before the delegate is attached,
        // which clears anything an earlier test left behind.
        session().reset();
        session().setDelegate(&delegate_);
        peer().folder();
        std::ofstream(peer().databasePath());
    }
    void TearDown() override {
        // Work that is still queued is drained while the delegate is attached. The delegate is
        // then detached before the reset, so the singleton keeps no pointer to delegate_, which is
        // destroyed together with the fixture.
        settle();
        session().setDelegate(nullptr);
        session().reset();
        FreshInstallation::TearDown();
    }

    static WatchSession& session() { return WatchSession::defaultSession(); }
    static platform::WatchPeer& peer() { return session().peer(); }
    static void settle() { platform::RunLoop::main().runUntilIdle(); }

    void activate() {
        session().activate();
        settle();
        ASSERT_EQ(session().activationState(), platform::WatchSessionActivationState::Activated);
    }

    // The times the watch asked the phone for a copy.
    long copyRequests() const {
        // Each request for a copy arrives as a didPrepareForceExport message from the watch, so
        // counting those delegate events counts the requests.
        const auto events = delegate_.events();
        return std::count(events.begin(), events.end(), "message didPrepareForceExport");
    }

    std::vector<std::string> received() const {
        std::vector<std::string> kinds;
        for (const auto& delivery : peer().state().received) {
            kinds.push_back(kindOf(delivery));
        }
        return kinds;
    }

    // A database file with a LOG table, as the phone would send it.
    std::filesystem::path makeDatabase(const std::string& name, const std::string& sql) const {
        const auto path = dataDirectory() / name;
        sqlite3* handle = nullptr;
        sqlite3_open(path.c_str(), &handle);
        sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        return path;
    }

    // The copy is opened read-only and only the first column of each row is read, with SQL NULL
    // given as the text "NULL". A statement that fails to prepare yields an empty list.
    std::vector<std::string> watchRows(const std::string& sql) const {
        sqlite3* handle = nullptr;
        sqlite3_open_v2(peer().databasePath().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        std::vector<std::string> rows;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(handle);
        return rows;
    }

    void giveWatchADatabase() {
        session().transferFile(
            makeDatabase("phone.sql",
                         "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
                         "CREATE TABLE EXERCISE (name TEXT PRIMARY KEY, image TEXT, id TEXT);"
                         "CREATE TABLE SETTINGS (id INTEGER PRIMARY KEY, flag TEXT);"),
            std::nullopt);
        // The run loop is drained so that the copy has been taken before the caller sends any
        // statement to it.
        settle();
    }

    // The watch's copy as a kill during one of its statements leaves it: the statement's pages
    // already in the file and the hot journal that undoes them, or, in WAL mode, rows that are only
    // in the WAL.
    void leaveCopyAsAKillWould(bool walMode) const {
        namespace fs = std::filesystem;
        // With a cache of only 2 pages, updating 400 rows of about 300 bytes each forces SQLite to
        // write changed pages into the file before commit, which leaves a hot journal. In WAL
        // mode, turning off autocheckpoint keeps the rows in the -wal file. The BEGIN is never
        // committed.
        const fs::path killed = dataDirectory() / (walMode ? "killed-wal.sql" : "killed-journal.sql");
        sqlite3* handle = nullptr;
        sqlite3_open(killed.c_str(), &handle);
        sqlite3_exec(
            handle,
            walMode ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0" : "PRAGMA cache_size = 2",
            nullptr, nullptr, nullptr);
        sqlite3_exec(handle,
                     "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
                     "INSERT INTO LOG (notes) SELECT printf('%.*c', 300, 'o') FROM n;"
                     "BEGIN; UPDATE LOG SET notes = 'killed ' || notes;",
                     nullptr, nullptr, nullptr);
        // The files are copied while the transaction is still open, so closing the handle
        // afterwards cannot roll them back or checkpoint them first. Every watch file is removed
        // before copying, so no side file from an earlier round stays beside the copy.
        for (const std::string suffix : {"", "-journal", "-wal", "-shm"}) {
            const fs::path watchFile = peer().databasePath().string() + suffix;
            fs::remove(watchFile);
            if (fs::exists(killed.string() + suffix)) {
                fs::copy_file(killed.string() + suffix, watchFile);
            }
        }
        sqlite3_close(handle);
    }

    RecordingDelegate delegate_;
};

TEST_F(WatchSessionTest, ActivationCompletesOffTheMainThread) {
    EXPECT_EQ(session().activationState(), platform::WatchSessionActivationState::NotActivated);
    EXPECT_FALSE(session().isReachable());
    // Activating twice still produces a single "activated" event, and that one is reported off the
    // main thread.
    session().activate();
    session().activate();
    settle();
    EXPECT_THAT(delegate_.events(), ElementsAre("activated"));
    EXPECT_FALSE(delegate_.calledOnMainThread());
    EXPECT_TRUE(session().isReachable());
}

TEST_F(WatchSessionTest, AnAsleepWatchHoldsActivationAndTransfersUntilItWakes) {
    peer().setAsleep(true);
    // While the watch is asleep, activation stays NotActivated and both user-info transfers remain
    // outstanding. When it wakes, they arrive in the order they were sent and only after the
    // activation event.
    session().activate();
    session().transferUserInfo(message("first"));
    session().transferUserInfo(message("second"));
    settle();
    EXPECT_EQ(session().activationState(), platform::WatchSessionActivationState::NotActivated);
    EXPECT_EQ(session().outstandingUserInfoTransfers().size(), 2u);

    peer().setAsleep(false);
    settle();
    EXPECT_THAT(received(), ElementsAre("user info first", "user info second"));
    EXPECT_TRUE(session().outstandingUserInfoTransfers().empty());
    EXPECT_THAT(delegate_.events(), ElementsAre("reachability", "reachability", "activated",
                                                "user info finished", "user info finished"));
}

TEST_F(WatchSessionTest, LiveMessagesReachOnlyAReachableWatch) {
    activate();
    std::vector<std::string> answers;
    // Each message is sent and the run loop drained before the next peer setting changes, so every
    // answer reflects the setting that was in force when its message was sent.
    auto send = [&answers](const std::string& kind) {
        session().sendMessage(
            message(kind), [&answers, kind](const Dictionary&) { answers.push_back(kind + " answered"); },
            [&answers, kind](const platform::WatchSessionError& error) {
                answers.push_back(kind + " " + RecordingDelegate::codeOf(error));
            });
        settle();
    };
    send("delivered");
    peer().setReachable(false);
    send("unreachable");
    peer().setReachable(true);
    peer().setFailsLiveMessages(true);
    send("failing");
    EXPECT_THAT(answers,
                ElementsAre("delivered answered", "unreachable not reachable", "failing delivery failed"));
    EXPECT_THAT(received(), ElementsAre("message delivered"));
}

TEST_F(WatchSessionTest, OfSeveralApplicationContextsOnlyTheLatestArrives) {
    // Before activation the update is refused with an error. Once activated it is accepted even
    // though the watch is asleep, and of the two queued contexts only the second is delivered.
    EXPECT_TRUE(session().updateApplicationContext(message("too early")).has_value());
    activate();
    peer().setAsleep(true);
    EXPECT_FALSE(session().updateApplicationContext(message("first")).has_value());
    EXPECT_FALSE(session().updateApplicationContext(message("second")).has_value());
    peer().setAsleep(false);
    settle();
    EXPECT_THAT(received(), ElementsAre("context second"));
    EXPECT_EQ(peer().state().applicationContext, message("second"));
    EXPECT_EQ(session().applicationContext(), message("second"));
}

TEST_F(WatchSessionTest, ACancelledTransferNeverArrivesAndIsReportedAsCancelled) {
    activate();
    peer().setAsleep(true);
    const auto database = makeDatabase("phone.sql", "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY);");
    const auto cancelled = session().transferFile(database, std::nullopt);
    const auto kept = session().transferUserInfo(message("kept"));
    // Cancelling stops the file transfer at once and takes it out of the outstanding list, while
    // the user-info transfer is unaffected. IsSupersetOf is used because the activation event also
    // appears among the events.
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isTransferring());
    EXPECT_TRUE(kept->isTransferring());
    EXPECT_TRUE(session().outstandingFileTransfers().empty());
    peer().setAsleep(false);
    settle();
    EXPECT_EQ(peer().state().databasesReceived, 0);
    EXPECT_THAT(received(), ElementsAre("user info kept"));
    EXPECT_THAT(delegate_.events(), ::testing::IsSupersetOf({"file failed cancelled", "user info finished"}));
}

TEST_F(WatchSessionTest, TransfersNeedAnActivationAndAFile) {
    // A transfer made before activation fails right away, so its failure is recorded before
    // "activated". A file that is absent fails once activated.
    session().transferUserInfo(message("unactivated"));
    activate();
    session().transferFile(dataDirectory() / "missing.sql", std::nullopt);
    settle();
    EXPECT_THAT(delegate_.events(),
                ElementsAre("user info failed not activated", "activated", "file failed no file"));
    EXPECT_TRUE(received().empty());
}

TEST_F(WatchSessionTest, TheWatchTakesADatabaseFileAsItsCopyAndPlaysStatementsOnTheNewestCopy) {
    activate();
    giveWatchADatabase();
    EXPECT_EQ(peer().state().databasesReceived, 1);
    // The doubled quote in the SQL gives the row "it's heavy". The update sent as user info then
    // appends "!", and the notification name that came with the message is recorded by the watch.
    session().sendMessage({{"messageKey", "query"},
                           {"query", "INSERT INTO LOG (notes) VALUES ('it''s heavy')"},
                           {"notification", "iOSaddLogChanges"}},
                          nullptr, nullptr);
    session().transferUserInfo({{"messageKey", "query"}, {"query", "UPDATE LOG SET notes = notes || '!'"}});
    settle();
    EXPECT_THAT(watchRows("SELECT notes FROM LOG"), ElementsAre("it's heavy!"));
    EXPECT_THAT(peer().state().notifications, ElementsAre("iOSaddLogChanges"));
    EXPECT_EQ(peer().state().statementsApplied, 2);

    // A second copy replaces the first completely: only the row inserted after it remains.
    giveWatchADatabase();
    session().transferUserInfo(
        {{"messageKey", "query"}, {"query", "INSERT INTO LOG (notes) VALUES ('fresh')"}});
    settle();
    EXPECT_THAT(watchRows("SELECT notes FROM LOG"), ElementsAre("fresh"));
}

// After a restart the start's send reaches the watch before any statement: the new copy must not
// meet what the kill left beside the copy it replaces.
TEST_F(WatchSessionTest, ANewCopyNeverMeetsTheJournalOrWalTheReplacedCopyLeft) {
    // Both rounds reset the session and lay out the killed copy afresh. The new copy must show a
    // clean integrity check and just the rows "phone" and "watch", with none of the 400 rows of
    // the interrupted update. substr keeps the output short if any of those rows were to appear.
    for (const bool walMode : {false, true}) {
        const std::string mode = walMode ? "WAL" : "journal";
        session().reset();
        leaveCopyAsAKillWould(walMode);
        ASSERT_TRUE(
            std::filesystem::exists(peer().databasePath().string() + (walMode ? "-wal" : "-journal")));
        activate();
        session().transferFile(makeDatabase("phone-" + mode + ".sql",
                                            "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
                                            "INSERT INTO LOG (notes) VALUES ('phone')"),
                               std::nullopt);
        settle();
        session().transferUserInfo(
            {{"messageKey", "query"}, {"query", "INSERT INTO LOG (notes) VALUES ('watch')"}});
        settle();
        EXPECT_EQ(peer().state().databasesReceived, 1) << mode;
        EXPECT_EQ(peer().state().statementsApplied, 1) << mode;
        EXPECT_THAT(watchRows("PRAGMA integrity_check"), ElementsAre("ok")) << mode;
        EXPECT_THAT(watchRows("SELECT substr(notes, 1, 10) FROM LOG ORDER BY log_id"),
                    ElementsAre("phone", "watch"))
            << mode;
    }
}

// A journal beside the copy that names a super-journal standing anywhere is never played back, as
// SQLite would delete the file it names: it goes with the copy it stands beside, and the new copy is
// taken as any other.
TEST_F(WatchSessionTest, AJournalNamingAFileGoesUnplayedWithTheOldCopyAndTheFileStays) {
    namespace fs = std::filesystem;
    // The notes file stands for the file that the hot journal names as its super-journal. It must
    // still exist after the new copy is taken, and the journal must be gone.
    const fs::path notes = dataDirectory() / "notes.txt";
    std::ofstream(notes) << "notes\n";
    leaveCopyAsAKillWould(false);
    nameSuperJournal(peer().databasePath().string() + "-journal", notes.string());
    activate();
    session().transferFile(makeDatabase("phone.sql",
                                        "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
                                        "INSERT INTO LOG (notes) VALUES ('phone')"),
                           std::nullopt);
    settle();
    EXPECT_TRUE(fs::exists(notes));
    EXPECT_EQ(peer().state().databasesReceived, 1);
    EXPECT_THAT(watchRows("SELECT notes FROM LOG"), ElementsAre("phone"));
    EXPECT_FALSE(fs::exists(peer().databasePath().string() + "-journal"));
}

TEST_F(WatchSessionTest, TheWatchRefusesStatementsBeyondTheRowsOfItsTables) {
    activate();
    giveWatchADatabase();
    const std::vector<std::string> refused = {
        "DROP TABLE LOG",
        "ALTER TABLE LOG ADD COLUMN evil TEXT",
        "CREATE TABLE evil (x)",
        "PRAGMA user_version = 7",
        "ATTACH DATABASE '" + (dataDirectory() / "evil.sql").string() + "' AS evil",
        "INSERT INTO SETTINGS (flag) VALUES ('converted')",
        "CREATE TRIGGER evil AFTER INSERT ON LOG BEGIN DELETE FROM LOG; END",
        "WITH a(x) AS (SELECT 1), b(x) AS (SELECT a.x FROM a, a AS c) DELETE FROM LOG",
        "DELETE FROM LOG WHERE log_id IN (SELECT log_id FROM LOG)",
        "INSERT INTO MISSING (x) VALUES (1)",
        "INSERT INTO LOG (log_id) VALUES ('not a number')",
        "INSERT INTO LOG (notes) VALUES ('" +
            std::string(platform::SQLiteRowWriteAuthorizer::maximumValueBytes + 1, 'x') + "')",
    };
    for (const auto& statement : refused) {
        session().transferUserInfo({{"messageKey", "query"}, {"query", statement}});
    }
    settle();
    // Every statement is refused, none counts as not stored, and the copy is neither marked stale
    // nor asked for again. The schema, user_version and the absence of the file named in ATTACH
    // show that none of the statements ran.
    EXPECT_EQ(peer().state().statementsRefused, static_cast<int>(refused.size()));
    EXPECT_EQ(peer().state().statementsNotStored, 0);
    EXPECT_FALSE(peer().state().copyStale) << "a refusal says nothing of the copy";
    EXPECT_EQ(copyRequests(), 0);
    EXPECT_THAT(watchRows("SELECT name FROM sqlite_master ORDER BY name"),
                ElementsAre("EXERCISE", "LOG", "SETTINGS", "sqlite_autoindex_EXERCISE_1"));
    EXPECT_THAT(watchRows("PRAGMA user_version"), ElementsAre("0"));
    EXPECT_FALSE(std::filesystem::exists(dataDirectory() / "evil.sql"));
}

TEST_F(WatchSessionTest, APictureFileRunsItsStatementAndFillsTheExercisePicture) {
    activate();
    giveWatchADatabase();
    const platform::Data picture = {0xff, 0xd8, 0xff, 0x00, 0x27, 0x10};
    const auto file = dataDirectory() / "picture.png";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), picture.size());
    // The picture's statement stores an empty image, and the watch fills that column with the
    // Base64 of the file's bytes. The picture is counted separately from databases, so
    // databasesReceived stays at the 1 that came from giveWatchADatabase.
    session().transferFile(file, Dictionary{{"messageKey", "exerciseImage"},
                                            {"exerciseName", "Dan''s Curl"},
                                            {"exerciseQuery",
                                             "INSERT OR REPLACE INTO EXERCISE (name, image, id) VALUES "
                                             "('Dan''s Curl', '', 'id')"}});
    settle();
    EXPECT_THAT(watchRows("SELECT name || '|' || image FROM EXERCISE"),
                ElementsAre("Dan's Curl|" + platform::Base64::encode(picture)));
    EXPECT_EQ(peer().state().picturesReceived, 1);
    EXPECT_EQ(peer().state().databasesReceived, 1);
}

TEST_F(WatchSessionTest, TheWatchKeepsTheReceivedSettingsAndFollowsThePhonesTimers) {
    activate();
    const platform::Date start = platform::Clock::now();
    // Three routes are used here: the settings go as application context, the workout timer as a
    // message and the break timer as user info. The watch takes its settings from the nested
    // userDefaults dictionary.
    session().updateApplicationContext(
        {{"messageKey", "userDefaults"}, {"userDefaults", Dictionary{{"UnitWeight", "Kg"}}}});
    session().sendMessage({{"messageKey", "iOSworkoutTimerStarted"},
                           {"WKworkoutTimerStartDate", start},
                           {"WKworkoutTimerSavedDate", start}},
                          nullptr, nullptr);
    session().transferUserInfo(
        {{"messageKey", "iOSbreakTimerStarted"}, {"WKbreakTimerStartDate", start}, {"TimerSeconds", 90}});
    settle();
    EXPECT_EQ(peer().defaults(), (Dictionary{{"UnitWeight", "Kg"}}));
    auto state = peer().state();
    EXPECT_TRUE(state.workoutTimerRunning);
    EXPECT_EQ(state.workoutTimerStartDate, start);
    EXPECT_TRUE(state.breakTimerRunning);
    EXPECT_EQ(state.breakTimerSeconds, 90);

    // Stopping each timer clears its running flag, and stopping the workout timer also clears its
    // start date.
    session().sendMessage(message("iOSworkoutTimerStopped"), nullptr, nullptr);
    session().sendMessage(message("iOSbreakTimerStopped"), nullptr, nullptr);
    settle();
    state = peer().state();
    EXPECT_FALSE(state.workoutTimerRunning);
    EXPECT_FALSE(state.workoutTimerStartDate);
    EXPECT_FALSE(state.breakTimerRunning);
}

TEST_F(WatchSessionTest, TheWatchAnswersAForcedExportAndSendsItsOwnEvents) {
    // Before activation the watch cannot send, so starting a timer returns false.
    EXPECT_FALSE(peer().startWorkoutTimer());
    activate();
    // The watch answers willPrepareForceExport with a didPrepareForceExport message. The events
    // the watch then sends reach the delegate in the order they were sent, each under its own
    // route.
    session().transferUserInfo(message("willPrepareForceExport"));
    settle();
    EXPECT_TRUE(peer().stopWorkoutTimer());
    EXPECT_TRUE(peer().startBreakTimer(60));
    EXPECT_TRUE(peer().sendUserDefaults({{"TimerSeconds", 60}}, WatchRoute::ApplicationContext));
    EXPECT_TRUE(peer().sendQuery("DELETE FROM LOG", "WKaddLogChanges", WatchRoute::UserInfo));
    settle();
    EXPECT_THAT(delegate_.events(),
                ElementsAre("activated", "message didPrepareForceExport", "user info finished",
                            "message WKworkoutTimerStopped", "message WKbreakTimerStarted",
                            "context userDefaults", "user info query"));
    EXPECT_EQ(
        session().receivedApplicationContext(),
        (Dictionary{{"messageKey", "userDefaults"}, {"userDefaults", Dictionary{{"TimerSeconds", 60}}}}));
    EXPECT_TRUE(peer().state().breakTimerRunning);
}

TEST_F(WatchSessionTest, AWatchWithoutACopyAsksForOneUntilItHasOne) {
    std::filesystem::remove(peer().databasePath());
    // The clock is switched to virtual time at the current moment, so the request interval passes
    // only through Clock::advance.
    platform::Clock::useVirtualTime(platform::Clock::now());
    const auto statement = [] {
        session().transferUserInfo(
            {{"messageKey", "query"}, {"query", "INSERT INTO LOG (notes) VALUES ('x')"}});
        settle();
    };
    // The steps run in order against one session, and each step's number is the running total of
    // requests, not the count for that step alone.
    const auto requests = [this] {
        const auto events = delegate_.events();
        return std::count(events.begin(), events.end(), "message didPrepareForceExport");
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        long requests;
    };
    const std::vector<Step> steps = {
        {"the session comes up", [this] { activate(); }, 1},
        {"a statement soon after", statement, 1},
        {"a statement once the interval passed",
         [&statement] {
             platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
             statement();
         },
         2},
        {"a statement before twice the interval passed",
         [&statement] {
             platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
             statement();
         },
         2},
        {"an asleep watch cannot ask",
         [&statement] {
             peer().setAsleep(true);
             platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
             statement();
         },
         2},
        {"waking up", [] { peer().setAsleep(false), settle(); }, 3},
        {"the copy arrives", [this] { giveWatchADatabase(); }, 3},
        {"statements later",
         [&statement] {
             platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
             statement();
         },
         3},
        {"installed again",
         [] { peer().setWatchAppInstalled(false), peer().setWatchAppInstalled(true), settle(); }, 3},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(requests(), step.requests) << step.what;
        EXPECT_EQ(peer().state().copiesRequested, step.requests) << step.what;
    }
    // Only the statement sent after the copy arrived was applied, which leaves the single row "x".
    EXPECT_THAT(watchRows("SELECT notes FROM LOG"), ElementsAre("x"));
    EXPECT_EQ(peer().state().statementsWithoutCopy, 4);
    EXPECT_EQ(peer().state().statementsRefused, 0);
    EXPECT_EQ(peer().state().statementsApplied, 1);
    platform::Clock::useRealTime();
}

// A copy the watch could not write (its disk is full) leaves it asking for one at its next
// activation, as a watch without a copy does, although the transfer itself ended without an error.
// A watch that knows of the copy it could not write asks only once its folder has room for one of
// that size; a session that starts anew knows nothing of it.
TEST_F(WatchSessionTest, AWatchThatCouldNotWriteASentCopyAsksForOneAtItsNextActivation) {
    // A 1 MiB file system is mounted over the watch's folder. The copy holds a blob of 400000
    // bytes, more than the 128 KiB left free later on.
    SmallFileSystem disk(peer().folder(), 1 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    const auto large = makeDatabase("large.sql",
                                    "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
                                    "INSERT INTO LOG (notes) VALUES (zeroblob(400000))");
    const auto requests = [this] {
        const auto events = delegate_.events();
        return std::count(events.begin(), events.end(), "message didPrepareForceExport");
    };
    struct Activation {
        const char* how;
        std::function<void()> activateAgain;
        long requestsWithoutRoom;
    };
    // Waking keeps the session, which remembers the size of the copy it could not write, so it
    // asks only once there is room (0, then +1). A new session knows nothing of that copy and asks
    // at once, then again once there is room (+1, then +1).
    const std::vector<Activation> activations = {
        {"it wakes", [] { peer().setAsleep(true), peer().setAsleep(false), settle(); }, 0},
        {"its session starts anew", [this] { session().reset(), activate(); }, 1},
    };
    for (const auto& [how, activateAgain, requestsWithoutRoom] : activations) {
        // Each round starts from a reset session, a freed disk and an empty copy, so the second
        // round does not inherit the first round's stale copy.
        session().reset();
        disk.freeSpace();
        std::ofstream(peer().databasePath());
        activate();
        disk.leaveFree(128 << 10);
        session().transferFile(large, std::nullopt);
        settle();
        EXPECT_EQ(peer().state().databasesReceived, 0) << how;
        EXPECT_EQ(delegate_.events().back(), "file finished") << how;
        const auto before = requests();
        activateAgain();
        EXPECT_EQ(requests(), before + requestsWithoutRoom) << how << ", without room";
        disk.freeSpace();
        activateAgain();
        EXPECT_EQ(requests(), before + requestsWithoutRoom + 1) << how << ", with room";
    }
}

TEST_F(WatchSessionTest, UnpairingDeactivatesTheSession) {
    activate();
    // Uninstalling the app only changes the watch state. Unpairing then adds reachability,
    // inactive, deactivated and a second watch state, in that order.
    peer().setWatchAppInstalled(false);
    settle();
    EXPECT_FALSE(session().isWatchAppInstalled());
    peer().setPaired(false);
    settle();
    EXPECT_EQ(session().activationState(), platform::WatchSessionActivationState::NotActivated);
    EXPECT_FALSE(session().isPaired());
    EXPECT_THAT(delegate_.events(), ElementsAre("activated", "watch state", "reachability", "inactive",
                                                "deactivated", "watch state"));
}

TEST_F(WatchSessionTest, ADeviceWithoutWatchSupportActivatesNothing) {
    // On a device without watch support, activation does nothing and a message fails with
    // NotSupported without ever reaching the peer.
    WatchSession::setSupported(false);
    session().activate();
    std::optional<WatchSessionErrorCode> failure;
    session().sendMessage(message("nothing"), nullptr,
                          [&failure](const platform::WatchSessionError& error) { failure = error.code; });
    settle();
    EXPECT_EQ(session().activationState(), platform::WatchSessionActivationState::NotActivated);
    EXPECT_FALSE(session().isPaired());
    EXPECT_EQ(failure, WatchSessionErrorCode::NotSupported);
    EXPECT_TRUE(received().empty());
}

// A watch whose copy may fail to store what it receives: its folder is a small disk of its own.
class WatchStorageFailureTest : public WatchSessionTest {
public:
    static constexpr const char* kTables =
        "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
        "CREATE TABLE EXERCISE (name TEXT PRIMARY KEY, image TEXT, id TEXT);";

    void SetUp() override {
        WatchSessionTest::SetUp();
        // The 4 MiB disk is mounted after the base setup has written the empty copy. Tests that
        // need the mount check disk_->isMounted() themselves.
        disk_ = std::make_unique<SmallFileSystem>(peer().folder(), 4 << 20);
    }
    void TearDown() override {
        // Descriptors are released and the locking connection is closed before the disk is
        // unmounted, because open files would hold the mount. sqlite3_close does nothing when
        // locker_ is null.
        crowd_.reset();
        sqlite3_close(locker_);
        // The disk goes first: a folder that another file system is mounted on cannot be removed.
        disk_.reset();
        WatchSessionTest::TearDown();
    }

    void giveWatch(const std::string& name, const std::string& rows) {
        session().transferFile(makeDatabase(name, kTables + rows), std::nullopt);
        settle();
    }
    void send(const std::string& statement) {
        session().transferUserInfo({{"messageKey", "query"}, {"query", statement}});
        settle();
    }

    // A statement with a value of 200 kB, more than the full disk has room for.
    static std::string largeInsert(const std::string& mark) {
        // The value is 204800 dots after the mark, so rtrim(notes, '.') turns it back into the
        // mark alone.
        return "INSERT INTO LOG (notes) VALUES ('" + mark + std::string(200 << 10, '.') + "')";
    }

    // The ways storage fails; each returns false where this machine cannot make the failure.
    bool fillDisk() {
        // Leaving 32 KiB free is far less than the 200 KiB value needs. The return value only
        // reports whether the disk could be mounted, and a failed mount leads the caller to skip.
        disk_->leaveFree(32 << 10);
        return disk_->isMounted();
    }
    bool crowd() {
        // This failure is always reported as made, so these cases never skip.
        crowd_.emplace();
        return true;
    }
    // Another connection's write transaction: the watch's write waits out its busy timeout.
    bool lockCopy() {
        sqlite3_open(peer().databasePath().c_str(), &locker_);
        // BEGIN IMMEDIATE takes the write lock and holds it until mend() closes the connection.
        return sqlite3_exec(locker_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Ends every failure.
    void mend() {
        crowd_.reset();
        disk_->freeSpace();
        sqlite3_close(locker_);
        // Setting locker_ to null stops TearDown from closing the same connection a second time.
        locker_ = nullptr;
    }

    std::unique_ptr<SmallFileSystem> disk_;
    std::optional<DescriptorCrowd> crowd_;
    sqlite3* locker_ = nullptr;
};

struct StorageFailureCase {
    const char* name;
    // Whether the watch already has its copy open when storage fails.
    bool copyOpen;
    // Points to one of the fixture's failure methods and is called on the running fixture through
    // ->*.
    bool (WatchStorageFailureTest::*fail)();
};

class WatchStorageFailureCaseTest : public WatchStorageFailureTest,
                                    public ::testing::WithParamInterface<StorageFailureCase> {};

// A statement the watch could not store leaves its copy short of the phone's: it keeps the copy,
// asks for a new one (again, while none comes) and catches up with the phone when it arrives.
TEST_P(WatchStorageFailureCaseTest, AStatementTheWatchCouldNotStoreGetsItANewCopy) {
    const auto& failure = GetParam();
    activate();
    giveWatch("watch.sql", "INSERT INTO LOG (notes) VALUES ('both')");
    std::vector<std::string> kept = {"both"};
    // When copyOpen is set, a statement is stored before the failure, so the watch's connection is
    // already open. In the NoDescriptorIsLeftToOpenTheCopy case it is not, so the failure hits the
    // opening of the copy.
    if (failure.copyOpen) {
        send("INSERT INTO LOG (notes) VALUES ('open')");
        kept.push_back("open");
    }
    if (!(this->*failure.fail)()) {
        GTEST_SKIP() << "this machine cannot make the failure";
    }
    // The large insert is the statement that cannot be stored. It counts as not stored rather than
    // refused, marks the copy stale and asks for a copy once, while the rows already stored are
    // kept.
    send(largeInsert("lost"));
    mend();
    auto state = peer().state();
    EXPECT_EQ(state.statementsNotStored, 1);
    EXPECT_EQ(state.statementsRefused, 0);
    EXPECT_TRUE(state.copyStale);
    EXPECT_EQ(copyRequests(), 1);
    EXPECT_EQ(watchRows("SELECT notes FROM LOG ORDER BY log_id"), kept) << "the watch keeps its copy";

    // A statement sent soon after asks for nothing. Once an interval has passed, the next
    // statement asks again, which makes 2.
    send("INSERT INTO LOG (notes) VALUES ('soon after')");
    EXPECT_EQ(copyRequests(), 1);
    platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
    send("INSERT INTO LOG (notes) VALUES ('later')");
    EXPECT_EQ(copyRequests(), 2) << "no copy came: the watch asks again";

    // The phone's copy holds every row, including the lost one and the two sent while the copy was
    // stale, so taking it brings the watch level with the phone.
    giveWatch("phone.sql",
              "INSERT INTO LOG (notes) VALUES ('both');" +
                  std::string(failure.copyOpen ? "INSERT INTO LOG (notes) VALUES ('open');" : "") +
                  largeInsert("lost") + ";INSERT INTO LOG (notes) VALUES ('soon after'), ('later')");
    send("INSERT INTO LOG (notes) VALUES ('next')");
    platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval);
    send("INSERT INTO LOG (notes) VALUES ('last')");
    // With a fresh copy, statements are applied again and an interval passing brings no request.
    // The rows now run from "both" to "last" in log_id order.
    EXPECT_FALSE(peer().state().copyStale);
    EXPECT_EQ(copyRequests(), 2);
    kept.insert(kept.end(), {"lost", "soon after", "later", "next", "last"});
    EXPECT_EQ(watchRows("SELECT rtrim(notes, '.') FROM LOG ORDER BY log_id"), kept);
    EXPECT_THAT(watchRows("PRAGMA integrity_check"), ElementsAre("ok"));
}

// Each instance is named after its case's name field, so a failing run shows which storage failure
// it was.
INSTANTIATE_TEST_SUITE_P(
    Failures, WatchStorageFailureCaseTest,
    ::testing::Values(
        StorageFailureCase{"TheDiskIsFull", true, &WatchStorageFailureTest::fillDisk},
        StorageFailureCase{"NoDescriptorIsLeftToOpenTheCopy", false, &WatchStorageFailureTest::crowd},
        StorageFailureCase{"NoDescriptorIsLeftForTheJournal", true, &WatchStorageFailureTest::crowd},
        StorageFailureCase{"AnotherConnectionHoldsTheCopy", true, &WatchStorageFailureTest::lockCopy}),
    [](const auto& info) { return std::string(info.param.name); });

// A watch on a small disk of its own, on the program's clock.
class WatchRoomTest : public WatchStorageFailureTest {
public:
    void SetUp() override {
        WatchStorageFailureTest::SetUp();
        // The skip happens here, before virtual time is switched on, and TearDown still runs and
        // restores real time.
        if (!disk_->isMounted()) {
            GTEST_SKIP() << "a file system cannot be mounted here";
        }
        platform::Clock::useVirtualTime(platform::Clock::now());
    }
    void TearDown() override {
        platform::Clock::useRealTime();
        WatchStorageFailureTest::TearDown();
    }

    // Time passes on the watch's clock, a second at a time.
    static void wait(double seconds) {
        // Time moves a second at a time, with the run loop drained after each step, so every timer
        // that comes due fires at its own moment rather than all at once after one jump.
        for (double passed = 0; passed < seconds; passed += 1) {
            platform::Clock::advance(1);
            settle();
        }
    }
};

// While no copy comes, the watch asks less and less often. A copy that then finds no room waits for
// room, and once room comes back the watch asks within seconds, however long it asked before.
TEST_F(WatchRoomTest, AWatchAsksSoonOnceRoomComesBackHoweverLongItAskedBefore) {
    activate();
    // In 400 seconds without a copy the watch asks between 3 and 8 times, because the gap between
    // requests grows. A fixed six-second gap would give 400 / 6, about 67, requests.
    wait(400);
    const long asked = copyRequests();
    EXPECT_GE(asked, 3);
    EXPECT_LE(asked, 8) << "a watch asking every six seconds asks 67 times";

    fillDisk();
    // The large copy does not fit, so it is not taken, and the watch makes no request for 30
    // seconds while there is no room. Within 10 seconds of room returning it asks again, and the
    // same copy is then taken.
    giveWatch("phone.sql", largeInsert("large"));
    EXPECT_EQ(peer().state().databasesReceived, 0);
    wait(30);
    EXPECT_EQ(copyRequests(), asked) << "no room for such a copy";
    mend();
    wait(10);
    EXPECT_EQ(copyRequests(), asked + 1);
    giveWatch("phone.sql", largeInsert("large"));
    EXPECT_EQ(peer().state().databasesReceived, 1);
}

// A copy that finds no room beside the one the watch holds leaves it that one, known to be short of
// the phone's: statements still reach it, and the watch asks for a new copy only once its folder has
// room for one of that size.
TEST_F(WatchRoomTest, ACopyThatFindsNoRoomLeavesTheWatchTheCopyItHolds) {
    activate();
    giveWatch("watch.sql", "INSERT INTO LOG (notes) VALUES ('held')");
    const long asked = copyRequests();
    fillDisk();
    // The new copy needs the 200 KiB value and does not fit, so the watch keeps "held", marks it
    // stale and still applies "small" to it. No request comes for 60 seconds until mend() frees
    // room and an interval has passed.
    giveWatch("phone.sql", "INSERT INTO LOG (notes) VALUES ('held');" + largeInsert("large"));
    send("INSERT INTO LOG (notes) VALUES ('small')");
    EXPECT_EQ(peer().state().databasesReceived, 1);
    EXPECT_TRUE(peer().state().copyStale);
    EXPECT_THAT(watchRows("SELECT notes FROM LOG ORDER BY log_id"), ElementsAre("held", "small"));
    wait(60);
    EXPECT_EQ(copyRequests(), asked) << "no room for such a copy";

    mend();
    wait(platform::WatchPeer::kCopyRequestInterval + 1);
    EXPECT_EQ(copyRequests(), asked + 1);
    // An empty copy fits, so it is taken: the count reaches 2 and the stale mark is cleared.
    giveWatch("phone.sql", "");
    EXPECT_EQ(peer().state().databasesReceived, 2);
    EXPECT_FALSE(peer().state().copyStale);
}

// Copies the watch takes while its statements still cannot be stored leave it asking less and less
// often; once a statement is stored again, it asks within seconds.
TEST_F(WatchRoomTest, TakingACopyKeepsTheBackOffWhileStatementsCannotBeStored) {
    activate();
    giveWatch("watch.sql", "");
    fillDisk();
    const long before = copyRequests();
    // The loop covers 20 six-second turns. A copy is handed over only after each new request, and
    // taking it does not reset the back-off while statements still fail, so the requests stay
    // between 3 and 6 rather than 20.
    for (int second = 0; second < 120; second += 6) {
        const long asked = copyRequests();
        send(largeInsert("lost"));
        if (copyRequests() > asked) {
            giveWatch("phone.sql", "");
        }
        wait(6);
    }
    EXPECT_GE(copyRequests() - before, 3);
    EXPECT_LE(copyRequests() - before, 6) << "a watch asking every six seconds asks 20 times";

    mend();
    const long asked = copyRequests();
    // The first statement stored after mend() leads to an immediate request, however long the
    // back-off had grown.
    send(largeInsert("stored"));
    EXPECT_EQ(copyRequests(), asked + 1);
}

// The copy stays marked stale across the watch's restarts until a new one has arrived.
TEST_F(WatchStorageFailureTest, AStaleCopyIsAskedForAgainAfterTheWatchRestarts) {
    activate();
    giveWatch("watch.sql", "");
    if (!fillDisk()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    send(largeInsert("lost"));
    mend();
    ASSERT_EQ(copyRequests(), 1);

    // After a reset, the stale mark is still read and activation asks again. Once a copy has been
    // taken, a later restart asks for nothing.
    session().reset();
    activate();
    EXPECT_TRUE(peer().state().copyStale);
    EXPECT_EQ(copyRequests(), 2);

    giveWatch("phone.sql", largeInsert("lost"));
    session().reset();
    activate();
    EXPECT_FALSE(peer().state().copyStale);
    EXPECT_EQ(copyRequests(), 2);
}

// The stale mark could not be written when the statement failed (no descriptor was left): the watch
// writes it at its next ask, so that after a restart it still knows its copy is stale.
TEST_F(WatchStorageFailureTest, AStaleMarkThatCouldNotBeWrittenIsWrittenAtTheNextAsk) {
    // The stale mark is the file database.sql.stale beside the copy, and its presence is what a
    // new session reads back.
    const auto mark = peer().folder() / "database.sql.stale";
    activate();
    giveWatch("watch.sql", "");
    // This statement opens the copy before the descriptors run out, so the large insert fails on
    // storage and not on opening the copy.
    send("INSERT INTO LOG (notes) VALUES ('open')");
    if (!crowd()) {
        GTEST_SKIP() << "this machine cannot make the failure";
    }
    send(largeInsert("lost"));
    mend();
    ASSERT_EQ(peer().state().statementsNotStored, 1);
    ASSERT_FALSE(std::filesystem::exists(mark)) << "no descriptor was left for the mark";

    // Going one second past the interval makes the next request come due. That request writes the
    // mark now that descriptors are free, and the reset session then reads the copy as stale.
    platform::Clock::advance(platform::WatchPeer::kCopyRequestInterval + 1);
    settle();
    EXPECT_TRUE(std::filesystem::exists(mark));
    session().reset();
    EXPECT_TRUE(peer().state().copyStale);
}

// A received picture that could not be stored, or whose file could not be read, is missing from the
// copy: the watch asks for a new one.
TEST_F(WatchStorageFailureTest, APictureTheWatchCouldNotStoreGetsItANewCopy) {
    if (!disk_->isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    // The two rounds differ only in the failure they make. Each round gets a fresh session and a
    // copy with its own file name, so the second round does not reuse the first round's files.
    const std::vector<std::pair<const char*, bool (WatchStorageFailureTest::*)()>> failures = {
        {"the disk is full", &WatchStorageFailureTest::fillDisk},
        {"no descriptor is left to read the file", &WatchStorageFailureTest::crowd},
    };
    const auto picture = dataDirectory() / "picture.jpg";
    // The picture is 200 KiB, too large for the 32 KiB that fillDisk leaves free.
    std::ofstream(picture, std::ios::binary) << std::string(200 << 10, 'p');
    long requests = 0;
    for (const auto& [how, fail] : failures) {
        const std::string round = std::to_string(requests);
        session().reset();
        activate();
        giveWatch("watch-" + round + ".sql",
                  "INSERT INTO EXERCISE (name, image, id) VALUES ('Curl', '', 'id')");
        // The copy is open, and the picture's statement changes no row: only the picture fails.
        send("UPDATE EXERCISE SET id = 'id'");
        (this->*fail)();
        // The picture's statement deletes nothing, so the empty image left behind comes only from
        // the picture failing. Each round adds exactly one request and ends when a copy that
        // already holds the picture clears the stale mark.
        session().transferFile(picture, Dictionary{{"messageKey", "exerciseImage"},
                                                   {"exerciseName", "Curl"},
                                                   {"exerciseQuery", "DELETE FROM EXERCISE WHERE 0"}});
        settle();
        mend();
        EXPECT_TRUE(peer().state().copyStale) << how;
        EXPECT_EQ(copyRequests(), ++requests) << how;
        EXPECT_THAT(watchRows("SELECT name || '|' || image FROM EXERCISE"), ElementsAre("Curl|")) << how;
        giveWatch("phone-" + round + ".sql",
                  "INSERT INTO EXERCISE (name, image, id) VALUES ('Curl', 'picture', 'id')");
        EXPECT_FALSE(peer().state().copyStale) << how;
    }
}

// A FIFO at the journal of the copy being replaced kept the watch waiting for good in SQLite's
// open. The new copy is taken at once, and statements reach it.
TEST_F(WatchSessionTest, AFifoAtTheReplacedCopysJournalNeverHoldsUpTheNewCopy) {
    activate();
    giveWatchADatabase();
    // A FIFO at the journal path of the current copy would block an open that waits on it.
    // endsAtOnce checks that taking the second copy returns without waiting.
    const FifoInTheWay fifo(peer().databasePath().string() + "-journal");
    EXPECT_TRUE(fifo.endsAtOnce([&] { giveWatchADatabase(); }));
    EXPECT_EQ(peer().state().databasesReceived, 2);
    session().transferUserInfo(
        {{"messageKey", "query"}, {"query", "INSERT INTO LOG (notes) VALUES ('watch')"}});
    settle();
    // The statement reaches the replacement copy, so only "watch" is in LOG. The rows of the two
    // copies handed over empty are not involved.
    EXPECT_THAT(watchRows("SELECT notes FROM LOG"), ElementsAre("watch"));
}

}  // namespace
