/*
 * Sets up database tests and reads database files for them. DatabaseTest::SetUp starts from a
 * fresh installation, clears the shared review counts and picks an edition. It then builds every
 * table through each schema step in order and applies the version-31 fix. TearDown waits for
 * promotion checks, then closes the shared database before the installation goes. The query
 * helpers open a sqlite connection of their own for each call, apart from the program's. The free
 * functions make database bytes from statements, read values and table listings from any database
 * file, read file bytes, build GMT dates and stop a settings store from writing.
 */
#include "support/CoreTestSupport.h"

#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "app/KVHousePromotion.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDatabaseFix.h"
#include "core/KVReview.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/GregorianCalendar.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// The review keeps its counts in memory as well as in its archive: a fresh installation has neither.
void forgetReviewCounts() {
    // The review is a shared object that outlives each test, so its counts are set back by hand.
    auto& review = KVReview::defaultReview();
    review.counterForEventTypeUserCreatedWorkout = 0;
    review.counterForEventTypeUserOpenedExerciseDetail = 0;
    review.counterForEventTypeUserStoppedWorkoutTimer = 0;
    review.version.reset();
    review.willBlockAlertMessages = false;
}

}  // namespace

void DatabaseTest::SetUp() {
    FreshInstallation::SetUp();
    forgetReviewCounts();
    useEdition(KVConstants::kVeldeBundleID);
    Kelvaro2AppDelegate delegate;
    delegate.openDB();
    // The && chain stops at the first step that fails, so later alterations never run on a
    // half-built schema and the assertion ends SetUp.
    ASSERT_TRUE(delegate.createTables() && delegate.alterTablesDBversion1() &&
                delegate.alterTablesDBversion2() && delegate.alterTablesDBversion3() &&
                delegate.alterTablesDBversion4() && delegate.alterTablesDBversion5() &&
                delegate.alterTableLogAddCalories());
    delegate.closeDB();
    KVDatabaseFix::defaultDatabaseFix().fixByVersion31();
}

void DatabaseTest::TearDown() {
    // A launch's promotion check logs from its own thread; ended here, it writes nothing into the
    // next test's folder or into this one once it is gone.
    KVHousePromotion::waitUntilChecksFinished();
    // close is called until isOpen reports false, in case one close does not end every opening, so
    // no connection stays on the file when the installation's folder is removed.
    while (KVDatabase::defaultDatabase().isOpen()) {
        KVDatabase::defaultDatabase().close();
    }
    FreshInstallation::TearDown();
}

void DatabaseTest::useEdition(const std::string& bundleID) {
    platform::Bundle::main().setBundleIdentifier(bundleID);
    KVConstants::sharedInstance().setBundleID(bundleID);
}

std::filesystem::path DatabaseTest::databaseFile() const {
    return KVDatabase::databasePath();
}

void DatabaseTest::execute(const std::string& sql) const {
    sqlite3* handle = nullptr;
    // Each call has its own connection, opened and closed here; sqlite creates the file if it is
    // not there.
    sqlite3_open(databaseFile().c_str(), &handle);
    char* error = nullptr;
    sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(handle);
}

std::vector<std::string> DatabaseTest::rows(const std::string& sql) const {
    sqlite3* handle = nullptr;
    sqlite3_open(databaseFile().c_str(), &handle);
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> result;
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            // Every column is read as text. A row of 'a', NULL and 3 becomes "a|NULL|3".
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* text = sqlite3_column_text(statement, column);
                row +=
                    (column ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : "NULL");
            }
            result.push_back(row);
        }
    } else {
        // A query that cannot be prepared records a failure that does not stop the test, and
        // yields no rows.
        ADD_FAILURE() << sqlite3_errmsg(handle) << " in " << sql;
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return result;
}

std::string DatabaseTest::value(const std::string& sql) const {
    const auto result = rows(sql);
    // "<no row>" tells a missing row apart from a NULL column, which rows gives as "NULL". The
    // whole first row is returned, joined by "|".
    return result.empty() ? "<no row>" : result.front();
}

std::vector<std::string> DatabaseTest::columnsOf(const std::string& table) const {
    std::vector<std::string> names;
    for (const auto& row : rows("SELECT name FROM pragma_table_info('" + table + "')")) {
        names.push_back(row);
    }
    return names;
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
    // The parent folders are made first so that a path deep in a fresh folder can be written;
    // binary mode keeps the bytes unchanged.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string databaseMadeBy(const std::string& statements) {
    // The file is only a workbench: it is removed once its bytes are read, and only those bytes
    // are returned.
    const auto file = platform::FileLocations::dataDirectory() / "handed-over.sql";
    sqlite3* handle = nullptr;
    sqlite3_open(file.c_str(), &handle);
    char* error = nullptr;
    sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(error, nullptr) << error;
    sqlite3_free(error);
    sqlite3_close(handle);
    // Read after sqlite3_close, so the file on disk holds everything the statements wrote.
    std::string bytes = bytesOf(file);
    std::filesystem::remove(file);
    return bytes;
}

std::string oddIconWorkout(const std::filesystem::path& folder) {
    // Shelf's icon is the folder's path and Nul's is char(0), a one-byte text. Both exercises
    // share the id 'id'. The workout has a heading row at order 0 and its two exercises at 1 and
    // 2.
    return "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, secondary_muscle, icon, image, id) "
           "VALUES ('Shelf', 'Back', 'PMMMMM', 'SMMMMM', '" +
           folder.string() +
           "', 'image', 'id'), ('Nul', 'Back', 'PMMMMM', 'SMMMMM', char(0), 'image', 'id');"
           "INSERT INTO WORKOUT (workout_name, order_nr, is_separator) VALUES ('Odd', '0', 'NO');"
           "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, "
           "exercise_musclegroup, exercise_id, superset) VALUES ('Odd', 'Shelf', '1', 'NO', 'Back', 'id', "
           "'NO'), ('Odd', 'Nul', '2', 'NO', 'Back', 'id', 'NO')";
}

std::string valueIn(const std::filesystem::path& database, const std::string& sql) {
    sqlite3* handle = nullptr;
    // Opened read-only, so looking into a file never changes it; a file that is not there fails to
    // prepare and gives "<no row>".
    sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string result = "<no row>";
    if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        result = text ? reinterpret_cast<const char*>(text) : "NULL";
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return result;
}

std::vector<std::string> tablesOf(const std::filesystem::path& database) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(database.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    // Answers the first column of each row as text; when prepare fails the statement is null and
    // no row is read.
    const auto firstColumns = [handle](const std::string& sql) {
        std::vector<std::string> texts;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            texts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return texts;
    };
    std::vector<std::string> tables;
    for (const auto& table : firstColumns("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1")) {
        std::string entry = table + " (";
        for (const auto& column : firstColumns("SELECT name FROM pragma_table_info('" + table + "')")) {
            entry += column + " ";
        }
        // Each column is followed by a space. The early-version TRACKER becomes "TRACKER
        // (tracker_id date weight ) 1 rows".
        tables.push_back(entry + ") " + firstColumns("SELECT count(*) FROM " + table).front() + " rows");
    }
    sqlite3_close(handle);
    return tables;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // A stream that did not open yields no characters, so the answer is empty.
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

platform::Date gmt(int year, int month, int day, int hour, int minute, int second) {
    return platform::GregorianCalendar::date({day, month, year, 1, hour, minute, second},
                                             platform::TimeZone::gmt());
}

void makeUnwritable(platform::UserDefaults& store) {
    // The store writes out what it holds while its file can still be written. A folder that holds
    // an entry then stands at the file's path, so a write there fails until remove_all clears it.
    store.synchronize();
    std::filesystem::remove(store.filePath());
    std::filesystem::create_directories(store.filePath() / "in the way");
}
