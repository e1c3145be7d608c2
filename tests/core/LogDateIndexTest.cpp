/*
 * Checks the date index on LOG. A text prefix becomes a range condition the index can serve, and
 * the calendar and exercise queries read through that index. Opening the database does not rebuild
 * a dropped index. A kept connection follows its file when the file is replaced on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/KVDatabase.h"
#include "core/KeptDatabaseConnection.h"
#include "core/LogDateIndex.h"
#include "core/SQLiteStatement.h"
#include "logging/LogCalendarViewController.h"
#include "logging/LogExerciseViewController.h"
#include "support/CoreTestSupport.h"

using ::testing::HasSubstr;

namespace {

class LogDateIndexTest : public DatabaseTest {
protected:
    // Joins each row of SQLite's query plan into one text, so a test can search it for the index
    // name.
    std::string plan(const std::string& statement) const {
        std::string details;
        for (const auto& row : rows("EXPLAIN QUERY PLAN " + statement)) {
            details += row + "\n";
        }
        return details;
    }
    // Looks the index up by name in sqlite_master.
    bool hasIndex() const {
        return value("SELECT count(*) FROM sqlite_master WHERE name = 'log_by_date'") == "1";
    }
};

TEST_F(LogDateIndexTest, APrefixBecomesTheRangeOfTheTextsBeginningWithIt) {
    struct Case {
        const char* prefix;
        const char* condition;
    };
    // The upper bound raises the prefix's last character by one: '8' becomes '9', '9' becomes ':',
    // 's' becomes 't', and '&' becomes a quote, which is then doubled. An empty prefix gets no
    // upper bound.
    const Case cases[] = {
        {"2026-03-18", "date >= '2026-03-18' and date < '2026-03-19'"},
        {"2026-03-19", "date >= '2026-03-19' and date < '2026-03-1:'"},
        {"Joe's", "date >= 'Joe''s' and date < 'Joe''t'"},
        {"a&", "date >= 'a&' and date < 'a'''"},
        {"", "date >= ''"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogDateIndex::prefixCondition("date", c.prefix), c.condition) << c.prefix;
    }
    // Only the two rows starting "2026-03-18" fall in the range. The 17th, the 19th and the row
    // with leading text do not.
    execute(
        "INSERT INTO LOG (date) VALUES ('2026-03-18 23:59:59 +0000'), ('2026-03-18'), "
        "('2026-03-19 00:00:00 +0000'), ('2026-03-17 12:00:00 +0000'), ('x 2026-03-18')");
    EXPECT_EQ(value("SELECT count(*) FROM LOG WHERE " + LogDateIndex::prefixCondition("date", "2026-03-18")),
              "2");
}

TEST_F(LogDateIndexTest, TheMonthDayAndDetailQueriesReadThroughTheIndex) {
    ASSERT_TRUE(hasIndex()) << "made with the LOG table";
    const std::string statements[] = {
        LogCalendarViewController::datesStatement("2026-02-22 00:00:00 +0000", "2026-04-05 00:00:00 +0000"),
        LogCalendarViewController::workoutsStatement("2026-03-18"),
        LogCalendarViewController::exerciseLogsStatement("2026-03-18"),
        LogExerciseViewController::exerciseLogsStatement("Push", "2026-03-18"),
        LogExerciseViewController::exerciseLogsStatement(std::nullopt, "2026-03-18"),
    };
    for (const auto& statement : statements) {
        // Each statement must name log_by_date in its plan, not scan the whole table.
        EXPECT_THAT(plan(statement), HasSubstr("INDEX log_by_date")) << statement;
    }
}

// The indexes are made once per start, with the tables: an open of the database, the shared one
// or a kept one, does not try again (under a lock held elsewhere each try is one more wait).
TEST_F(LogDateIndexTest, OpeningTheDatabaseMakesNoIndexAndAKeptConnectionFollowsItsFile) {
    // Drops both LOG indexes so the test can see whether opening the database makes them again.
    execute(
        "DROP INDEX IF EXISTS log_by_date; DROP INDEX IF EXISTS LOG_exercise_date; "
        "INSERT INTO LOG (exercise_name, date) VALUES ('Old', '2026-03-18')");
    auto& shared = KVDatabase::defaultDatabase();
    shared.open();
    shared.close();
    KeptDatabaseConnection kept;
    auto names = [&kept] {
        return SQLiteStatement::readRows(kept.handle(), "SELECT exercise_name FROM LOG",
                                         [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    };
    EXPECT_THAT(names(), ::testing::ElementsAre("Old"));
    // Neither the shared open nor the kept connection rebuilt any index on LOG.
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'LOG'"), "0");

    // Changes a copy and renames it over the database, which gives the file new contents under the
    // same path.
    const auto replacement = databaseFile().parent_path() / "restored.sql";
    std::filesystem::copy_file(databaseFile(), replacement);
    {
        SQLiteConnection other;
        ASSERT_TRUE(other.open(replacement));
        ASSERT_TRUE(other.execute("UPDATE LOG SET exercise_name = 'Restored'"));
    }
    std::filesystem::rename(replacement, databaseFile());
    // The kept connection now reads the new file's row rather than the old one.
    EXPECT_THAT(names(), ::testing::ElementsAre("Restored"));
}

}  // namespace
