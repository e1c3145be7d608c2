#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/services/SQLiteRowWriteAuthorizer.h"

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

}  // namespace
