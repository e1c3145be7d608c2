#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/SQLiteRowWriteAuthorizer.h"
#include "support/TestEnvironment.h"

namespace {

struct Closer {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
};

class SQLiteRowWriteAuthorizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        connection_.reset(handle);
        sqlite3_exec(handle,
                     "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
                     "CREATE TABLE SETTINGS (id INTEGER PRIMARY KEY, flag TEXT);"
                     "INSERT INTO LOG (notes) VALUES ('a');",
                     nullptr, nullptr, nullptr);
    }

    bool compilesDirectly(const std::string& sql) const {
        sqlite3_stmt* statement = nullptr;
        const int result = sqlite3_prepare_v2(connection_.get(), sql.c_str(), -1, &statement, nullptr);
        sqlite3_finalize(statement);
        return result == SQLITE_OK;
    }

    std::unique_ptr<sqlite3, Closer> connection_;
};

TEST_F(SQLiteRowWriteAuthorizerTest, AllowsReadingAndRowChangesOfTheNamedTablesOnly) {
    platform::SQLiteRowWriteAuthorizer authorizer(connection_.get(), {"LOG", "WORKOUT"});
    const std::vector<std::pair<std::string, bool>> cases = {
        {"SELECT count(*), max(notes) FROM LOG", true},
        {"SELECT flag FROM SETTINGS", true},
        {"INSERT INTO LOG (notes) VALUES ('b')", true},
        {"insert or replace into log (log_id, notes) values (1, 'c')", true},
        {"UPDATE LOG SET notes = upper(notes)", true},
        {"DELETE FROM LOG", true},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) SELECT x FROM n", true},
        {"INSERT INTO SETTINGS (flag) VALUES ('converted')", false},
        {"DELETE FROM SETTINGS", false},
        {"DROP TABLE LOG", false},
        {"ALTER TABLE LOG ADD COLUMN evil TEXT", false},
        {"CREATE TABLE evil (x)", false},
        {"CREATE INDEX evil ON LOG (notes)", false},
        {"CREATE TEMP TABLE evil (x)", false},
        {"ATTACH DATABASE ':memory:' AS evil", false},
        {"PRAGMA user_version", false},
        {"PRAGMA writable_schema = 1", false},
        {"BEGIN", false},
        {"VACUUM", false},
        {"VACUUM INTO 'copy.sql'", false},
        {"SELECT load_extension('evil')", false},
        {"UPDATE sqlite_master SET sql = ''", false},
    };
    for (const auto& [sql, allowed] : cases) {
        EXPECT_EQ(authorizer.prepare(sql) != nullptr, allowed) << sql;
    }
}

TEST_F(SQLiteRowWriteAuthorizerTest, OnlyTheStatementsPreparedThroughItAreGuarded) {
    platform::SQLiteRowWriteAuthorizer authorizer(connection_.get(), {"LOG"});
    EXPECT_FALSE(authorizer.run("DELETE FROM SETTINGS"));
    EXPECT_TRUE(authorizer.run("DELETE FROM LOG"));
    EXPECT_TRUE(compilesDirectly("PRAGMA user_version"));
}

using Refusal = platform::SQLiteRowWriteAuthorizer::Refusal;

// A database file with a few LOG rows, written by the watch's connection and by the phone's own.
class SQLiteRowWriteAuthorizerBoundsTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        watch_ = open();
        sqlite3_exec(watch_.get(),
                     "CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT);"
                     "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20) "
                     "INSERT INTO LOG (notes) SELECT 'a' FROM n;",
                     nullptr, nullptr, nullptr);
    }

    std::unique_ptr<sqlite3, Closer> open() const {
        sqlite3* handle = nullptr;
        sqlite3_open((dataDirectory() / "database.sql").c_str(), &handle);
        return std::unique_ptr<sqlite3, Closer>(handle);
    }

    // A save of the phone's that does not wait for a lock.
    bool phoneSaves() const {
        const auto phone = open();
        return sqlite3_exec(phone.get(), "INSERT INTO LOG (notes) VALUES ('saved')", nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    }

    std::unique_ptr<sqlite3, Closer> watch_;
};

// SQLite's printf gives NULL without an error beyond the length limit, so a statement that asks it
// for a huge text runs at once without building it; every other way to build one is refused.
TEST_F(SQLiteRowWriteAuthorizerBoundsTest, BoundsHugeValuesAndSlowStatementsWithTheirReasonAndHoldsNoLock) {
    const std::string slowRows =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100000) ";
    const std::vector<std::pair<std::string, Refusal>> cases = {
        {"SELECT printf('%.*c', 16000000, 'x')", Refusal::None},
        {"UPDATE LOG SET notes = printf('%.*c', 16000000, 'x')", Refusal::None},
        {"UPDATE LOG SET notes = replace(printf('%.*c', 1000000, 'x'), 'x', printf('%.*c', 16, 'y'))",
         Refusal::ValueTooLarge},
        {"UPDATE LOG SET notes = printf('%.*c', 1000000, 'x') || printf('%.*c', 1000000, 'x')",
         Refusal::ValueTooLarge},
        {slowRows + "SELECT max(length(printf('%.*c', 1000000 + x, 'x'))) FROM n", Refusal::TooSlow},
        {slowRows + "UPDATE LOG SET notes = (SELECT max(length(printf('%.*c', 1000000 + x, 'x'))) FROM n)",
         Refusal::TooSlow},
        {"DELETE FROM SETTINGS", Refusal::NotAllowed},
    };
    platform::SQLiteRowWriteAuthorizer authorizer(watch_.get(), {"LOG"});
    for (const auto& [sql, reason] : cases) {
        EXPECT_EQ(authorizer.run(sql), reason == Refusal::None) << sql;
        EXPECT_EQ(authorizer.refusal(), reason) << sql;
        EXPECT_TRUE(phoneSaves()) << sql;
    }
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(watch_.get(), "SELECT max(length(notes)) FROM LOG", -1, &raw, nullptr);
    const platform::SQLiteRowWriteAuthorizer::Statement longest(raw);
    ASSERT_EQ(sqlite3_step(longest.get()), SQLITE_ROW);
    EXPECT_LE(sqlite3_column_int64(longest.get(), 0), platform::SQLiteRowWriteAuthorizer::maximumValueBytes);
}

// The limit holds a whole row: the largest value with its row's other columns.
TEST_F(SQLiteRowWriteAuthorizerBoundsTest, StoresAValueUpToTheLimit) {
    platform::SQLiteRowWriteAuthorizer authorizer(watch_.get(), {"LOG"});
    const std::size_t limit = platform::SQLiteRowWriteAuthorizer::maximumValueBytes;
    for (const auto& [size, stored] :
         std::vector<std::pair<std::size_t, bool>>{{limit - 64, true}, {limit + 1, false}}) {
        const auto statement = authorizer.prepare("UPDATE LOG SET notes = ?1 WHERE log_id = 1");
        ASSERT_TRUE(statement);
        const std::string value(size, 'x');
        const int bound = sqlite3_bind_text(statement.get(), 1, value.data(), static_cast<int>(value.size()),
                                            SQLITE_TRANSIENT);
        EXPECT_EQ(bound == SQLITE_OK && sqlite3_step(statement.get()) == SQLITE_DONE, stored) << size;
    }
}

}  // namespace
