/*
 * Tests KVImportedSchema, which judges a database file brought in from outside and copies its rows
 * into a fresh file in the current table layout. Each case writes raw bytes to the same incoming
 * path and builds a schema from it. The test then checks refusal() and, when the file is taken,
 * compares the copy against the source with plain read-only SQLite queries. The hostile files, the
 * older version's file and the shared tables come from support helpers. Every refusal reason must
 * also have a distinct text in English and German.
 */
#include "core/KVImportedSchema.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/HostileDatabaseFiles.h"
#include "core/KVDatabase.h"
#include "core/KVTableLayout.h"
#include "core/KVTableSettings.h"
#include "core/LogDateIndex.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "support/CoreTestSupport.h"
#include "support/EarlyVersionDatabase.h"

namespace {

using Refusal = KVImportedSchema::Refusal;

class KVImportedSchemaTest : public DatabaseTest {
protected:
    std::filesystem::path fileOf(const std::string& bytes) const {
        // Each call overwrites the same file, so a schema only sees the bytes of the latest call.
        writeFile(incoming_, bytes);
        return incoming_;
    }
    // The rows of a query on another file than the installation's database.
    static std::vector<std::string> rowsIn(const std::filesystem::path& file, const std::string& sql) {
        sqlite3* handle = nullptr;
        // Opened read-only, so inspecting the incoming file or the copy never changes what is
        // compared.
        sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
        std::vector<std::string> result;
        sqlite3_exec(
            handle, sql.c_str(),
            [](void* rows, int count, char** values, char**) {
                std::string row;
                for (int column = 0; column < count; ++column) {
                    // Joins a row's columns with "|" and writes NULL for null values. For example,
                    // weight 80 and superset NO become "80|NO".
                    row += (column ? "|" : "") + std::string(values[column] ? values[column] : "NULL");
                }
                static_cast<std::vector<std::string>*>(rows)->push_back(row);
                return 0;
            },
            &result, nullptr);
        sqlite3_close(handle);
        return result;
    }

    // The columns of a table in a file, joined by commas.
    static std::string columnList(const std::filesystem::path& file, const std::string& table) {
        std::string list;
        for (const auto& column : rowsIn(file, "SELECT name FROM pragma_table_info('" + table + "')")) {
            list += (list.empty() ? "" : ",") + column;
        }
        return list;
    }
    static std::string currentColumnList(const std::string& table) {
        std::string list;
        // Dereferenced without a null check, so it may only be called with tables that the layout
        // knows.
        for (const auto& column : *KVTableLayout::columnsOf(table)) {
            list += (list.empty() ? "" : ",") + std::string(column.name);
        }
        return list;
    }

    void SetUp() override {
        DatabaseTest::SetUp();
        // Both paths lie in the fixture's fresh data directory. The copy's path does not exist
        // until copyTo creates it.
        incoming_ = platform::FileLocations::dataDirectory() / "incoming.sql";
        fresh_ = platform::FileLocations::dataDirectory() / "fresh.sql";
    }

    std::filesystem::path incoming_;
    std::filesystem::path fresh_;
};

TEST_F(KVImportedSchemaTest, EachHostileFileIsRefusedForItsReasonAndNothingIsWritten) {
    for (const auto& hostile : hostileDatabaseFiles()) {
        SCOPED_TRACE(hostile.name);
        const KVImportedSchema schema(fileOf(hostile.bytes));
        EXPECT_EQ(schema.refusal(), hostile.refusal);
        // A refused schema must not copy at all: copyTo returns false and leaves no file behind.
        EXPECT_FALSE(schema.copyTo(fresh_, KVTableLayout::NewCalories::Zero));
        EXPECT_FALSE(std::filesystem::exists(fresh_));
    }
    // A path with no file behind it counts as Unreadable. The check after it shows that opening
    // must not create the file either.
    EXPECT_EQ(KVImportedSchema(platform::FileLocations::dataDirectory() / "missing.sql").refusal(),
              Refusal::Unreadable);
    EXPECT_FALSE(std::filesystem::exists(platform::FileLocations::dataDirectory() / "missing.sql"));
}

TEST_F(KVImportedSchemaTest, FilesOfThisProgramAreTakenWithEveryRow) {
    // The row sets calories to 12, so the copy must carry the value over instead of filling in the
    // default that NewCalories::Zero asks for.
    execute("INSERT INTO LOG (exercise_name, weight, calories) VALUES ('Deadlift', '140', '12')");
    // The date index and the converted settings table give the installation's own file extra
    // schema objects that must not cause a refusal.
    execute(LogDateIndex::kCreateStatement);
    ASSERT_TRUE(KVTableSettings::defaultTable().createTableIfNotExists());
    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(true));
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"this installation's database", bytesOf(databaseFile())},
                 {"an older version's file", earlyVersionDatabase()}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Removes the previous iteration's copy, so each copyTo writes to a path with no file on
        // it.
        std::filesystem::remove(fresh_);
        const auto incoming = fileOf(file.bytes);
        const KVImportedSchema schema(incoming);
        EXPECT_EQ(schema.refusal(), std::nullopt);
        ASSERT_TRUE(schema.copyTo(fresh_, KVTableLayout::NewCalories::Zero));
        for (const std::string table : {"LOG", "WORKOUT", "EXERCISE", "TRACKER"}) {
            // Selects the incoming file's own columns from both files. Rows must match value for
            // value, even where the copy gained columns.
            const auto query = "SELECT " + columnList(incoming, table) + " FROM " + table;
            EXPECT_EQ(rowsIn(fresh_, query), rowsIn(incoming, query)) << query;
            // The copy's columns must be exactly the current layout's, in the same order.
            EXPECT_EQ(columnList(fresh_, table), currentColumnList(table)) << table;
        }
    }
    // After the loop, fresh_ holds the copy of the older version's file. Its LOG rows read back
    // with the values listed here, calories included.
    EXPECT_THAT(
        rowsIn(fresh_, "SELECT weight, exercise_musclegroup, exercise_id, superset, calories FROM LOG"),
        ::testing::ElementsAre("80|musclegroup|id|NO|0", "12|musclegroup|id|NO|0"));
}

// The statistics of ANALYZE and the counters of AUTOINCREMENT are SQLite's own tables, not the
// person's data: a file holding them is taken, and they do not come along into the copy.
TEST_F(KVImportedSchemaTest, SQLitesOwnTablesAreNoReasonToRefuseAFile) {
    execute(LogDateIndex::kCreateStatement);
    execute("INSERT INTO LOG (exercise_name, weight) VALUES ('Deadlift', '140')");
    execute("ANALYZE");
    const struct {
        const char* name;
        std::string bytes;
        const char* sqlitesTable;
        const char* personsRows;
    } files[] = {{"this installation's database after ANALYZE", bytesOf(databaseFile()), "sqlite_stat1",
                  "SELECT log_id, exercise_name, weight FROM LOG"},
                 {"a settings table counting its rows",
                  sharedTablesAnd("CREATE TABLE SETTINGS (id INTEGER PRIMARY KEY AUTOINCREMENT, flag TEXT);"
                                  "INSERT INTO SETTINGS (flag) VALUES ('converted');"),
                  "sqlite_sequence", "SELECT id, flag FROM SETTINGS"}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        std::filesystem::remove(fresh_);
        const auto incoming = fileOf(file.bytes);
        // Makes sure the incoming file really holds SQLite's internal table, so the test cannot
        // pass on a file without one.
        ASSERT_THAT(rowsIn(incoming, "SELECT name FROM sqlite_master WHERE type = 'table'"),
                    ::testing::Contains(file.sqlitesTable));
        const KVImportedSchema schema(incoming);
        EXPECT_EQ(schema.refusal(), std::nullopt);
        ASSERT_TRUE(schema.copyTo(fresh_, KVTableLayout::NewCalories::Zero));
        EXPECT_EQ(rowsIn(fresh_, file.personsRows), rowsIn(incoming, file.personsRows));
        // Guards against the equality above passing on two empty results.
        EXPECT_FALSE(rowsIn(incoming, file.personsRows).empty());
        // In SQLite, LIKE ignores ASCII case, so this finds any table whose name starts with
        // "sqlite".
        EXPECT_THAT(
            rowsIn(fresh_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'sqlite%'"),
            ::testing::ElementsAre());
    }
}

TEST_F(KVImportedSchemaTest, EveryReasonHasATextOfItsOwnInEnglishAndGerman) {
    const Refusal refusals[] = {Refusal::Unreadable, Refusal::NewerVersion, Refusal::Trigger,
                                Refusal::View,       Refusal::UnknownTable, Refusal::UnknownColumn};
    std::set<std::string> texts;
    for (const auto refusal : refusals) {
        texts.insert(KVImportedSchema::reason(refusal));
    }
    // Switching the language and reloading the string tables makes reason() return the German
    // texts.
    platform::Locale::setSystemLanguages({"de"});
    platform::Bundle::main().reloadStringTables();
    for (const auto refusal : refusals) {
        texts.insert(KVImportedSchema::reason(refusal));
    }
    // Six reasons in two languages leave 12 texts only if no two reasons share a text and no
    // German text equals its English one.
    EXPECT_EQ(texts.size(), 2 * std::size(refusals));
    EXPECT_FALSE(texts.contains(""));
}

}  // namespace
