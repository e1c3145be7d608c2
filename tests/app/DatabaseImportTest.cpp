/*
 * Tests the import driven by an importDatabase URL whose query is the URL-safe base64 of a
 * database file. The launched application opens the URL, and each test checks the status-bar
 * messages in order, the live database bytes, the backup, files left beside the database and the
 * imported rows. An accepted file replaces the database and the old bytes become the backup. A
 * refused or failed file must leave the database byte for byte, make no backup and leave no
 * temporary file. Several tests then drive the UI to check lists, links and file modes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/KVDatabaseImporter.h"
#include "app/LaunchedApplication.h"
#include "core/DatabaseFileSwap.h"
#include "core/HostileDatabaseFiles.h"
#include "core/KVDatabase.h"
#include "core/KVDateFormatter.h"
#include "core/KVImageUtility.h"
#include "core/RefusedOnce.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "platform/components/IntroView.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/FileLocations.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/TypedText.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "support/CoreTestSupport.h"
#include "support/DatabaseBehindLinks.h"
#include "support/EarlyVersionDatabase.h"

namespace {

using ::testing::ElementsAre;

// Wraps the bytes in platform::Data and encodes them URL-safe, so the query carries no '+' or '/'.
std::string encoded(const std::string& bytes) {
    return platform::Base64::encodeURLSafe(platform::Data(bytes.begin(), bytes.end()), true);
}

using Refusal = KVImportedSchema::Refusal;

constexpr const char* kImported = "Data successfully imported.";
constexpr const char* kTransferError = "An error occurred during export. Please try again.";
constexpr const char* kRefused = "The file was not imported.";

// A refusal shows two messages in this order: the general refusal text, then the reason text for
// that refusal.
std::vector<std::string> refusedFor(Refusal refusal) {
    return {kRefused, KVImportedSchema::reason(refusal)};
}

// Each test starts from a launched application with a known database. importURL and leftovers are
// the helpers most checks rest on.
class DatabaseImportTest : public LaunchedApplication {
protected:
    void SetUp() override {
        LaunchedApplication::SetUp();
        // The watch session is reset before launch, so each test starts from a fresh session.
        platform::WatchSession::defaultSession().reset();
        launch();
        // One known LOG row, then a snapshot of the file, give every test its unchanged reference
        // and the 'Kept' row checked after rejections.
        execute("INSERT INTO LOG (exercise_name, calories) VALUES ('Kept', '12')");
        original_ = bytesOf(KVDatabase::databasePath());
    }

    // Opens the URL and keeps the status-bar messages it shows, one after the other.
    bool importURL(const std::string& url) {
        // Opens the URL first, then polls up to 40 rounds of 0.5 s on the test clock, 20 s in all.
        // It stops as soon as no bar is shown.
        const bool answer = openURL(url);
        shownMessages_.clear();
        for (int wait = 0; wait < 40; ++wait) {
            const auto bar = platform::StatusBarMessage::barOf(*window());
            if (!bar) {
                break;
            }
            // Empty texts and consecutive repeats are skipped, so a message visible over several
            // rounds is recorded once.
            if (!bar->text().empty() && (shownMessages_.empty() || shownMessages_.back() != bar->text())) {
                shownMessages_.push_back(bar->text());
            }
            // Moving the clock and draining the main loop lets timed and queued work run before
            // the next look at the bar.
            platform::Clock::advance(0.5);
            platform::RunLoop::main().runUntilIdle();
        }
        return answer;
    }

    // Files beside the database named after it (temporary ones begin with "."), other than the
    // database and its backup.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(KVDatabase::databasePath().parent_path())) {
            const auto name = entry.path().filename().string();
            // Temporary copies carry a leading dot, as the prefix ".database.sql.tmp-import-"
            // watched at the swap shows.
            const bool named = name.starts_with("database.sql") || name.starts_with(".database.sql");
            if (named && name != "database.sql" && name != "database.sql.backup") {
                names.push_back(name);
            }
        }
        return names;
    }

    std::string original_;
    std::vector<std::string> shownMessages_;
};

TEST_F(DatabaseImportTest, AValidDatabaseReplacesTheOldOneWhichIsKeptAsBackup) {
    const std::string handedOver = earlyVersionDatabase();

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(handedOver)));

    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    // The backup holds exactly the bytes captured in SetUp.
    EXPECT_EQ(bytesOf(KVDatabaseImporter::backupPath()), original_);
    EXPECT_THAT(leftovers(), ElementsAre());
    EXPECT_THAT(rows("SELECT workout_name FROM WORKOUT WHERE workout_exercise_name IS NULL"),
                ElementsAre("Handed over"));
    // Imported rows are brought to the current layout: superset becomes NO, calories 0, and each
    // exercise gets an id. The built-in Bench Press gets 100025, the person's own Towel Curl gets
    // 'id'.
    EXPECT_THAT(rows("SELECT exercise_name, notes, superset, calories, exercise_id FROM LOG ORDER BY log_id"),
                ElementsAre("Bench Press|heavy|NO|0|100025", "Towel Curl||NO|0|id"));
    EXPECT_THAT(columnsOf("LOG"), ElementsAre("log_id", "exercise_name", "workout_name", "set_nr", "weight",
                                              "reps", "notes", "date", "exercise_musclegroup", "exercise_id",
                                              "superset", "workout_time", "calories"));
    EXPECT_THAT(columnsOf("WORKOUT"),
                ElementsAre("workout_id", "workout_name", "workout_exercise_name", "order_nr", "is_separator",
                            "exercise_musclegroup", "target_set_nr", "target_reps_nr", "exercise_id",
                            "workout_description", "last_weight", "last_reps", "last_note", "superset",
                            "last_breaktimer"));
    EXPECT_EQ(columnsOf("TRACKER").size(), 17u);
    // Both ids are present in EXERCISE after the import, whatever the handed-over file listed.
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id IN ('100071', '1000300')"), "2");
    // The imported data carries the converted flag as 1.
    EXPECT_THAT(rows("SELECT value FROM SETTINGS WHERE flag = 'converted'"), ElementsAre("1"));
}

// The file holds the catalogue of the version that wrote it, and the person's own rows. In a file
// older than the exercise numbers the name was the key, so its exercise of a built-in's name is
// that built-in, with its sets; the exercise the person made stays theirs.
TEST_F(DatabaseImportTest, AnEarlyVersionsFileGetsTheWholeCatalogueOfAFreshInstallationAndKeepsItsOwnRows) {
    const auto builtIn = "SELECT name FROM EXERCISE WHERE id <> 'id' ORDER BY name";
    const auto freshCatalogue = rows(builtIn);
    // Guards the premise: a fresh installation has 408 built-in exercises, counted as rows whose
    // id is not 'id'.
    ASSERT_EQ(freshCatalogue.size(), 408u);

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(earlyVersionDatabase())));

    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    // The built-in list afterwards equals the fresh installation's name by name.
    EXPECT_EQ(rows(builtIn), freshCatalogue);
    EXPECT_THAT(rows("SELECT id, icon FROM EXERCISE WHERE name = 'Bench Press'"),
                ElementsAre("100025|bench-press"));
    EXPECT_THAT(rows("SELECT name, musclegroup, description FROM EXERCISE WHERE id = 'id' ORDER BY name"),
                ElementsAre("Towel Curl|Arms|Curl a towel"));
    EXPECT_THAT(rows("SELECT exercise_name, exercise_id, weight, reps, date FROM LOG ORDER BY log_id"),
                ElementsAre("Bench Press|100025|80|5|2016-03-01 10:00:00 +0000",
                            "Towel Curl|id|12|10|2016-03-01 10:10:00 +0000"));
    // The workout's row without an exercise name also ends up with 'id' as its exercise_id.
    EXPECT_THAT(rows("SELECT workout_exercise_name, exercise_id FROM WORKOUT WHERE workout_name = 'Handed "
                     "over' ORDER BY order_nr"),
                ElementsAre("NULL|id", "Bench Press|100025", "Towel Curl|id"));
    EXPECT_THAT(rows("SELECT date, weight FROM TRACKER"), ElementsAre("2016-02-28 08:00:00 +0000|81.5"));
}

// The file that takes the database's place already holds the whole catalogue and the fixes: a kill
// right after the swap leaves nothing to load.
TEST_F(DatabaseImportTest, TheCopyHoldsTheWholeCatalogueBeforeItTakesTheDatabasesPlace) {
    std::vector<std::string> atTheSwap;
    // The hook runs just before the rename that puts the copy in place. It opens each temporary
    // copy read-only and records the built-in count joined with the converted flag. A missing flag
    // makes the SQL concatenation NULL, which is recorded as "none".
    DatabaseFileSwap::setBeforeRename([&atTheSwap] {
        for (const auto& entry :
             std::filesystem::directory_iterator(KVDatabase::databasePath().parent_path())) {
            if (entry.path().filename().string().starts_with(".database.sql.tmp-import-")) {
                SQLiteConnection copy;
                copy.open(entry.path(), SQLITE_OPEN_READONLY);
                atTheSwap.push_back(SQLiteStatement::firstText(
                                        copy.handle(),
                                        "SELECT count(*) || '|' || (SELECT value FROM SETTINGS WHERE flag = "
                                        "'converted') FROM EXERCISE WHERE id <> 'id'")
                                        .value_or("none"));
            }
        }
    });
    const bool imported =
        importURL("kelvarovelde://localhost/importDatabase?" + encoded(earlyVersionDatabase()));
    // The hook captures atTheSwap by reference, so it is cleared before that vector goes out of
    // scope.
    DatabaseFileSwap::setBeforeRename(nullptr);

    EXPECT_TRUE(imported);
    // Exactly one copy existed at the swap, and it already held all 408 built-ins with converted
    // set to 1.
    EXPECT_THAT(atTheSwap, ElementsAre("408|1"));
}

// The settings flags are written into the copy within its transaction: a flag or table that the copy
// cannot take leaves the import undone, and the database as it was.
TEST_F(DatabaseImportTest, ASettingsWriteTheCopyRefusesLeavesTheDatabaseByteForByte) {
    const auto fileWithSettings = [](const std::string& settings) {
        // A minimal file with the three required tables, plus whatever SETTINGS statements the
        // case appends.
        return databaseMadeBy(
            "CREATE TABLE EXERCISE (name TEXT PRIMARY KEY); CREATE TABLE WORKOUT (workout_id INTEGER PRIMARY "
            "KEY, workout_name TEXT); CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, exercise_name TEXT); " +
            settings);
    };
    const std::string settingsTable =
        "CREATE TABLE SETTINGS (id integer primary key, flag text, value integer);";
    // Each case names the SQLite action that RefusedOnce is given for SETTINGS. A file without the
    // table uses SQLITE_CREATE_TABLE; files holding a flag at 0 use SQLITE_UPDATE.
    const struct {
        const char* name;
        std::string file;
        int refusedAction;
    } cases[] = {
        {"the settings table", fileWithSettings(""), SQLITE_CREATE_TABLE},
        {"the converted flag",
         fileWithSettings(
             settingsTable +
             "INSERT INTO SETTINGS (flag, value) VALUES ('converted', 0), ('imageOptimized', 1)"),
         SQLITE_UPDATE},
        {"the picture flag",
         fileWithSettings(settingsTable + "INSERT INTO SETTINGS (flag, value) VALUES ('imageOptimized', 0)"),
         SQLITE_UPDATE},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const RefusedOnce refusal(testCase.refusedAction, "SETTINGS");
        EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(testCase.file)));
        // refused() confirms the refusal was really reached, so the case exercises the undo path
        // and does not pass without it.
        EXPECT_TRUE(refusal.refused());
        EXPECT_THAT(shownMessages_, ElementsAre(kTransferError));
        EXPECT_TRUE(bytesOf(KVDatabase::databasePath()) == original_) << "the database was replaced";
        EXPECT_FALSE(std::filesystem::exists(KVDatabaseImporter::backupPath()));
        EXPECT_THAT(leftovers(), ElementsAre());
        // Moves the clock and drains the loop between cases, so work left from one import has run
        // before the next starts.
        platform::Clock::advance(2.0);
        platform::RunLoop::main().runUntilIdle();
    }
}

TEST_F(DatabaseImportTest, ADatabaseInWriteAheadModeIsTakenOverWithoutLeftovers) {
    // The file is built in WAL mode. Afterwards the live database must report the delete journal
    // mode, with no -wal or -shm file beside it.
    const std::string handedOver = databaseMadeBy(
        "PRAGMA journal_mode=WAL; CREATE TABLE EXERCISE (name TEXT PRIMARY KEY); CREATE TABLE WORKOUT "
        "(workout_id INTEGER PRIMARY KEY, workout_name TEXT); CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, "
        "exercise_name TEXT); INSERT INTO LOG (exercise_name) VALUES ('Deadlift')");
    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(handedOver)));
    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Deadlift"));
    EXPECT_EQ(value("PRAGMA journal_mode"), "delete");
    EXPECT_THAT(leftovers(), ElementsAre());
}

TEST_F(DatabaseImportTest, TheWatchReceivesTheImportedDatabase) {
    auto& watch = platform::WatchSession::defaultSession().peer();
    // Compared with the count before this import, so only this import's delivery is counted.
    const int before = watch.state().databasesReceived;
    importURL("kelvarovelde://localhost/importDatabase?" + encoded(earlyVersionDatabase()));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(watch.state().databasesReceived, before + 1);
    // The watch's copy has the same bytes as the live database after the import.
    EXPECT_EQ(bytesOf(watch.databasePath()), bytesOf(KVDatabase::databasePath()));
}

TEST_F(DatabaseImportTest, ARejectedFileLeavesTheDatabaseByteForByte) {
    const std::string valid = earlyVersionDatabase();
    // A query that never decodes to bytes shows only the transfer error, with no refusal reason.
    const std::vector<std::string> notDecoded = {kTransferError};
    const auto unreadable = refusedFor(Refusal::Unreadable);
    // Each case pairs a URL with its exact messages. A missing, empty or non-base64 query gets the
    // transfer error. Garbage bytes, a text file, a database cut in half, one overwritten after
    // its first 100 bytes, or one without LOG get the Unreadable refusal.
    const struct {
        std::string name;
        std::string url;
        std::vector<std::string> messages;
    } cases[] = {
        {"no query", "kelvarovelde://localhost/importDatabase", notDecoded},
        {"empty query", "kelvarovelde://localhost/importDatabase?", notDecoded},
        {"not base64", "kelvarovelde://localhost/importDatabase?not*base64!", notDecoded},
        {"garbage bytes", "kelvarovelde://localhost/importDatabase?" + encoded(std::string(5000, '\x7f')),
         unreadable},
        {"text file", "kelvarovelde://localhost/importDatabase?" + encoded("name;musclegroup\nSquat;Legs\n"),
         unreadable},
        {"truncated database",
         "kelvarovelde://localhost/importDatabase?" + encoded(valid.substr(0, valid.size() / 2)), unreadable},
        {"damaged database",
         "kelvarovelde://localhost/importDatabase?" +
             encoded(valid.substr(0, 100) + std::string(valid.size() - 100, 'x')),
         unreadable},
        {"database without LOG",
         "kelvarovelde://localhost/importDatabase?" +
             encoded(databaseMadeBy("CREATE TABLE EXERCISE (name TEXT); CREATE TABLE WORKOUT (workout_id "
                                    "INTEGER); CREATE TABLE TRACKER (tracker_id INTEGER)")),
         unreadable},
    };
    for (const auto& rejected : cases) {
        SCOPED_TRACE(rejected.name);
        EXPECT_TRUE(importURL(rejected.url));
        EXPECT_EQ(shownMessages_, rejected.messages);
        EXPECT_EQ(bytesOf(KVDatabase::databasePath()), original_);
        EXPECT_FALSE(std::filesystem::exists(KVDatabaseImporter::backupPath()));
        EXPECT_THAT(leftovers(), ElementsAre());
        platform::Clock::advance(2.0);
        platform::RunLoop::main().runUntilIdle();
    }
    // After every rejection, the SetUp row 'Kept' is still the only LOG row.
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Kept"));
}

TEST_F(DatabaseImportTest, AHostThatNamesACommandRunsOnlyTheImport) {
    // The host names something other than localhost, yet only the import runs: the stored tab
    // index stays 0.
    EXPECT_TRUE(
        importURL("kelvarovelde://changetabsecond/importDatabase?" + encoded(earlyVersionDatabase())));
    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().integerForKey("kWhichTab"), 0);
}

TEST_F(DatabaseImportTest, AnImportOfTheCurrentLayoutKeepsEveryValue) {
    // Values an older layout would lack are set first, so the round trip shows they are kept
    // rather than filled with defaults.
    execute("UPDATE LOG SET superset='YES', workout_time='00:10:00'");
    const std::string current = bytesOf(KVDatabase::databasePath());
    const auto before = rows("SELECT * FROM LOG");

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(current)));

    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    EXPECT_EQ(rows("SELECT * FROM LOG"), before);
}

// The statistics ANALYZE leaves are SQLite's own table, not an object of the file's own.
TEST_F(DatabaseImportTest, AFileAfterANALYZEIsImported) {
    execute("UPDATE LOG SET weight = '90'");
    // ANALYZE creates sqlite_stat1, which is checked next; the file holding it must still be
    // accepted.
    execute("ANALYZE");
    ASSERT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), "1");
    const std::string analyzed = bytesOf(KVDatabase::databasePath());
    const auto before = rows("SELECT * FROM LOG");
    // Emptying LOG shows that the rows seen after the import come from the file.
    execute("DELETE FROM LOG");

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(analyzed)));

    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    EXPECT_EQ(rows("SELECT * FROM LOG"), before);
}

TEST_F(DatabaseImportTest, FilesWithObjectsOfTheirOwnAreRefusedWithTheReasonAndChangeNothing) {
    const auto hostile = hostileDatabaseFiles();
    int refused = 0;
    for (const auto& file : hostile) {
        SCOPED_TRACE(file.name);
        EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(file.bytes)));
        const bool unchanged = bytesOf(KVDatabase::databasePath()) == original_;
        EXPECT_EQ(shownMessages_, refusedFor(file.refusal));
        EXPECT_TRUE(unchanged);
        // Counts the cases that showed the right reason and also left the bytes unchanged; the
        // total must equal the number of files.
        refused += shownMessages_ == refusedFor(file.refusal) && unchanged ? 1 : 0;
        EXPECT_THAT(leftovers(), ElementsAre());
        platform::Clock::advance(2.0);
        platform::RunLoop::main().runUntilIdle();
    }
    EXPECT_EQ(refused, static_cast<int>(hostile.size()));
    // A file whose EXERCISE has a column the program does not know is refused as UnknownColumn.
    const auto wrongColumns = databaseMadeBy(
        "CREATE TABLE EXERCISE (name TEXT, password TEXT); CREATE TABLE WORKOUT (workout_id "
        "INTEGER); CREATE TABLE LOG (log_id INTEGER);");
    importURL("kelvarovelde://localhost/importDatabase?" + encoded(wrongColumns));
    EXPECT_EQ(bytesOf(KVDatabase::databasePath()), original_);
    EXPECT_EQ(shownMessages_, refusedFor(Refusal::UnknownColumn));
}

// The sizes the program itself keeps to: a text field takes so many characters, a picture is stored
// at one size. A file beyond them, or whose table lacks its key column, is refused with the reason.
TEST_F(DatabaseImportTest, AFileWithoutAKeyOrWithValuesBeyondWhatTheProgramWritesIsRefused) {
    // The limits come from the program's own constants: the text limit and the largest stored
    // picture text.
    const std::string limit = std::to_string(platform::TypedText::maximumCharacters);
    const std::string largestPicture = std::to_string(KVImageUtility::kLargestStoredPictureText);
    // Builds a file with one EXERCISE row and one LOG row from the given SQL value lists; the
    // exercise's id is 'id'.
    const auto fileWith = [](const std::string& exercise, const std::string& log) {
        return databaseMadeBy(
            "CREATE TABLE EXERCISE (name TEXT PRIMARY KEY, image TEXT, id TEXT);"
            "CREATE TABLE WORKOUT (workout_id INTEGER PRIMARY KEY, workout_name TEXT);"
            "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, exercise_name TEXT, notes TEXT);"
            "INSERT INTO EXERCISE VALUES (" +
            exercise +
            ", 'id');"
            "INSERT INTO LOG (exercise_name, notes) VALUES (" +
            log + ");");
    };
    // SQLite's printf('%.*c', n, ch) repeats ch n times. So limit + 1 is one character over, and
    // the last case sits exactly at both limits and must be accepted.
    const struct {
        const char* name;
        std::string file;
        std::optional<Refusal> refusal;
    } cases[] = {
        {"LOG without its key",
         databaseMadeBy("CREATE TABLE EXERCISE (name TEXT PRIMARY KEY); CREATE TABLE WORKOUT (workout_id "
                        "INTEGER PRIMARY KEY); CREATE TABLE LOG (exercise_name TEXT, notes TEXT)"),
         Refusal::MissingKey},
        {"EXERCISE without its key",
         databaseMadeBy("CREATE TABLE EXERCISE (musclegroup TEXT); CREATE TABLE WORKOUT (workout_id INTEGER "
                        "PRIMARY KEY); CREATE TABLE LOG (log_id INTEGER PRIMARY KEY)"),
         Refusal::MissingKey},
        {"a note one character too long",
         fileWith("'Squat', 'image'", "'Squat', printf('%.*c', " + limit + " + 1, 'n')"),
         Refusal::TextTooLong},
        {"a name one character too long",
         fileWith("printf('%.*c', " + limit + " + 1, 'e'), 'image'", "'Squat', ''"), Refusal::TextTooLong},
        {"a picture larger than any the program stores",
         fileWith("'Squat', printf('%.*c', " + largestPicture + " + 1, 'p')", "'Squat', ''"),
         Refusal::PictureTooLarge},
        {"a note and a picture at the limits",
         fileWith("'Squat', printf('%.*c', " + largestPicture + ", 'p')",
                  "'Squat', printf('%.*c', " + limit + ", 'n')"),
         std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(testCase.file)));
        if (testCase.refusal) {
            EXPECT_EQ(shownMessages_, refusedFor(*testCase.refusal));
            EXPECT_EQ(bytesOf(KVDatabase::databasePath()), original_);
        } else {
            EXPECT_THAT(shownMessages_, ElementsAre(kImported));
            // The stored note keeps its full length, exactly the limit.
            EXPECT_EQ(value("SELECT length(notes) FROM LOG"), limit);
        }
        platform::Clock::advance(2.0);
        platform::RunLoop::main().runUntilIdle();
    }
}

// A handed-over file's icon texts may name a folder or be one NUL byte: it is taken, and the
// workout that holds such exercises opens from the Workouts tab.
TEST_F(DatabaseImportTest, AnImportedIconNamingAFolderOrANulByteOpensItsWorkout) {
    // The folder must exist, so the icon text names a real directory rather than a missing file.
    const auto folder = dataDirectory() / "shelf.png";
    std::filesystem::create_directory(folder);
    execute(oddIconWorkout(folder));
    const std::string handedOver = bytesOf(KVDatabase::databasePath());
    // The workout is removed again, so only the import can bring it back.
    execute(kRemoveOddIconWorkout);

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(handedOver)));
    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    ASSERT_TRUE(delegate_->setupWelcomeController);
    // Firing the hidden skip button dismisses the set-up wizard before the tabs are tapped.
    delegate_->setupWelcomeController->welcomeView->skipButton()->sendActions(
        platform::ControlEvent::TouchUpInside);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(driver_->tapTab(1)) << driver_->lastResult().reason;
    ASSERT_TRUE(driver_->tapText("Odd")) << driver_->lastResult().reason;
    platform::RunLoop::main().runUntilIdle();

    EXPECT_EQ(driver_->navigationTitle(), "Odd");
    EXPECT_TRUE(driver_->shows("Shelf"));
    EXPECT_TRUE(driver_->shows("Nul"));
}

// Whatever list shows when an import puts its data in place shows that data at once, without a
// switch of tabs: the Workouts list, an exercise list and the Logs tab.
TEST_F(DatabaseImportTest, TheListOnShowShowsTheImportedDataAtOnce) {
    // One row for each list checked below. The log is dated now, so it belongs to today's logs.
    execute("INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('Aaa Plan', 0)");
    execute("INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Aaa Press', 'Chest', 'id')");
    execute(
        "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, date) VALUES ('Bench Press', "
        "'Logged Today', '1', '80', '5', '" +
        KVDateFormatter::stringFromDateWithNewFormatter(platform::Clock::now()) + "')");
    // This live file, holding the three rows, is imported later; original_ from SetUp lacks them.
    const std::string handedOver = bytesOf(KVDatabase::databasePath());
    ASSERT_TRUE(delegate_->setupWelcomeController);
    delegate_->setupWelcomeController->welcomeView->skipButton()->sendActions(
        platform::ControlEvent::TouchUpInside);
    platform::RunLoop::main().runUntilIdle();
    const struct {
        const char* what;
        std::function<void()> show;
        const char* imported;
    } lists[] = {
        {"the Workouts list", [this] { ASSERT_TRUE(driver_->tapTab(1)) << driver_->lastResult().reason; },
         "Aaa Plan"},
        {"the Chest list",
         [this] {
             ASSERT_TRUE(driver_->tapTab(0)) << driver_->lastResult().reason;
             ASSERT_TRUE(driver_->tapText("Chest")) << driver_->lastResult().reason;
         },
         "Aaa Press"},
        {"the Logs tab", [this] { ASSERT_TRUE(driver_->tapTab(2)) << driver_->lastResult().reason; },
         "Logged Today"},
    };
    // Each round imports the SetUp copy, opens the list and checks the row is absent. It then
    // imports the copy with the rows while the list is on show and expects the row at once.
    for (const auto& list : lists) {
        SCOPED_TRACE(list.what);
        EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(original_)));
        list.show();
        platform::RunLoop::main().runUntilIdle();
        // ASSERT rather than EXPECT: if the row already showed, the second half would prove
        // nothing.
        ASSERT_FALSE(driver_->shows(list.imported));

        EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(handedOver)));
        EXPECT_THAT(shownMessages_, ElementsAre(kImported));
        EXPECT_TRUE(driver_->shows(list.imported));
    }
}

// The imported file takes the mode the person gave the database, also where it is a link.
TEST_F(DatabaseImportTest, AnImportKeepsTheModeOfTheDatabaseItReplaces) {
    namespace fs = std::filesystem;
    const auto mode =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const fs::path database = KVDatabase::databasePath();
    // Runs twice: first on the plain file, then after the file is moved into elsewhere/ and
    // replaced by a link.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "a file");
        if (linked) {
            const fs::path target = platform::FileLocations::dataDirectory() / "elsewhere" / "database.sql";
            fs::create_directories(target.parent_path());
            fs::rename(database, target);
            fs::create_symlink(target, database);
        }
        // permissions() follows the link, so in the second round the mode is set on the target.
        fs::permissions(database, mode);
        EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(earlyVersionDatabase())));
        EXPECT_THAT(shownMessages_, ElementsAre(kImported));
        // status() follows the link as well, so the check is on the file it leads to;
        // symlink_status checks the link itself.
        EXPECT_EQ(fs::status(database).permissions(), mode);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(database)), linked);
    }
}

// Constraints and indexes of the handed-over file stay behind: only its rows are taken.
TEST_F(DatabaseImportTest, TheRowsAreTakenIntoTheProgramsOwnTables) {
    // The file adds a unique index and a CHECK that no full date passes. After the import neither
    // may apply to the live tables.
    const auto constrained = sharedTablesAnd(
        "CREATE UNIQUE INDEX one_per_group ON EXERCISE (musclegroup);"
        "CREATE TABLE TRACKER (tracker_id INTEGER PRIMARY KEY, date TEXT CHECK (length(date) < 3));");
    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(constrained)));
    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    EXPECT_THAT(rows("SELECT name, description FROM EXERCISE WHERE name = 'Squat'"),
                ElementsAre("Squat|Deep"));
    // A second Legs exercise and a full-length date are both accepted, so the index and the CHECK
    // did not come across.
    execute("INSERT INTO EXERCISE (name, musclegroup) VALUES ('Lunge', 'Legs')");
    execute("INSERT INTO TRACKER (date) VALUES ('2024-01-01')");
    EXPECT_EQ(
        value("SELECT count(*) FROM EXERCISE WHERE name IN ('Squat', 'Lunge') AND musclegroup = 'Legs'"),
        "2");
    EXPECT_EQ(value("SELECT count(*) FROM TRACKER"), "1");
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'one_per_group'"), "0");
}

}  // namespace

// The person keeps the database behind links, one with ".." in it: the import puts its data in the
// file the system opens through them before it says so, and the person's file where the link's
// letters lead from the folder its name lies in stays as it was.
TEST_F(DatabaseImportTest, AnImportFollowsALinkUpFromTheFolderItReallyLiesIn) {
    // The database is placed behind links rooted at the data directory's 'big'. The checks read
    // both the live path and links.target().
    const DatabaseBehindLinks links(KVDatabase::databasePath(),
                                    platform::FileLocations::dataDirectory() / "big");
    const auto handedOver = "SELECT workout_name FROM WORKOUT WHERE workout_exercise_name IS NULL";

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(earlyVersionDatabase())));
    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    EXPECT_EQ(valueIn(KVDatabase::databasePath(), handedOver), "Handed over");
    // The live path and the target must both show the imported workout.
    EXPECT_EQ(valueIn(links.target(), handedOver), "Handed over");
    EXPECT_EQ(bytesOf(KVDatabaseImporter::backupPath()), original_);
    EXPECT_TRUE(links.untouched());
}

// The person keeps the database elsewhere and links the live one to it: the imported data goes where
// the link leads and the link stays. A link that leads nowhere (its folder away) is refused, says
// so, and stays as it was.
TEST_F(DatabaseImportTest, AnImportOverALinkedDatabasePutsTheDataWhereTheLinkLeads) {
    namespace fs = std::filesystem;
    const fs::path database = KVDatabase::databasePath();
    const fs::path elsewhere = platform::FileLocations::dataDirectory() / "elsewhere";
    const fs::path target = elsewhere / "database.sql";
    fs::create_directories(elsewhere);
    // Moves the database into elsewhere/ and leaves a link to it at the live path.
    fs::rename(database, target);
    fs::create_symlink(target, database);
    const auto namesIn = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };
    const auto handedOver = "SELECT workout_name FROM WORKOUT WHERE workout_exercise_name IS NULL";

    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(earlyVersionDatabase())));
    EXPECT_THAT(shownMessages_, ElementsAre(kImported));
    // The link is not replaced by a regular file; it still points at target.
    EXPECT_EQ(fs::read_symlink(database), target);
    EXPECT_EQ(valueIn(target, handedOver), "Handed over");
    EXPECT_EQ(bytesOf(KVDatabaseImporter::backupPath()), original_);
    EXPECT_THAT(leftovers(), ElementsAre());
    // elsewhere/ holds only the database: no backup or temporary copy was left beside the target.
    EXPECT_THAT(namesIn(elsewhere), ElementsAre("database.sql"));
    platform::Clock::advance(2.0);
    platform::RunLoop::main().runUntilIdle();

    // Renaming the folder away leaves the link pointing at nothing. This import must be refused
    // and the earlier backup kept.
    fs::rename(elsewhere, platform::FileLocations::dataDirectory() / "away");
    const std::string backup = bytesOf(KVDatabaseImporter::backupPath());
    EXPECT_TRUE(importURL("kelvarovelde://localhost/importDatabase?" + encoded(earlyVersionDatabase())));
    EXPECT_THAT(shownMessages_,
                ElementsAre("The file was not imported.", "The link leads to \u201c" + target.string() +
                                                              "\u201d, which doesn\u2019t exist."));
    EXPECT_EQ(fs::read_symlink(database), target);
    EXPECT_EQ(bytesOf(KVDatabaseImporter::backupPath()), backup);
    EXPECT_THAT(leftovers(), ElementsAre());
    // With the folder back in place, its file still holds the first import's data.
    fs::rename(platform::FileLocations::dataDirectory() / "away", elsewhere);
    EXPECT_THAT(namesIn(elsewhere), ElementsAre("database.sql"));
    EXPECT_EQ(valueIn(target, handedOver), "Handed over");
}
