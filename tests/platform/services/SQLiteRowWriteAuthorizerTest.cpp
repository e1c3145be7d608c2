#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/SQLiteRowWriteAuthorizer.h"
#include "support/TestEnvironment.h"

namespace {

struct Closer {
    void operator()(sqlite3* handle) const { sqlite3_close(handle); }
};

using Refusal = platform::SQLiteRowWriteAuthorizer::Refusal;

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
        {"SELECT log_id, notes FROM LOG WHERE notes IS NOT NULL", true},
        {"SELECT flag FROM SETTINGS", true},
        {"INSERT INTO LOG (notes) VALUES ('b')", true},
        {"insert or replace into log (log_id, notes) values (1, 'c')", true},
        {"UPDATE 'LOG' SET 'notes'='c' where 'LOG'.'log_id'='1' AND notes IS NULL", true},
        {"DELETE FROM LOG", true},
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

// Each names the one before twice: preparing copies every name where it is used, so the work
// doubles with every clause, and a few hundred words take seconds and gigabytes.
std::string withClauses(int depth) {
    std::string sql = "WITH c0(x) AS (SELECT 1)";
    for (int clause = 1; clause <= depth; ++clause) {
        const std::string before = "c" + std::to_string(clause - 1);
        sql += ", c" + std::to_string(clause) + "(x) AS (SELECT a.x FROM " + before + " a, " + before + " b)";
    }
    return sql;
}

std::string withChain(int depth) {
    return withClauses(depth) + " DELETE FROM LOG WHERE log_id IN (SELECT x FROM c" + std::to_string(depth) +
           ")";
}

// No statement the program mirrors holds WITH or a SELECT inside another statement, so these
// forms are refused before anything is prepared, wherever they hide among comments; quoted
// texts and names are not words of the statement.
TEST_F(SQLiteRowWriteAuthorizerTest, RefusesWithAndEverySelectButALeadingOneBeforePreparing) {
    platform::SQLiteRowWriteAuthorizer authorizer(connection_.get(), {"LOG"});
    const std::vector<std::pair<std::string, bool>> cases = {
        {withChain(16), false},
        {"WITH a(x) AS (SELECT 1) DELETE FROM LOG WHERE log_id IN (SELECT x FROM a)", false},
        {"with a as (select 1) insert into log (notes) values ('b')", false},
        {"/* note */ WiTh a AS (VALUES (1)) UPDATE LOG SET notes = 'b'", false},
        {"WITH RECURSIVE n(x) AS (VALUES (1)) DELETE FROM LOG", false},
        {"DELETE FROM LOG WHERE log_id IN (SELECT log_id FROM LOG)", false},
        {"DELETE FROM LOG WHERE log_id IN(/* */select 1)", false},
        {"DELETE FROM LOG WHERE log_id IN (--\nSeLeCt 1)", false},
        {"UPDATE LOG SET notes = (SELECT flag FROM SETTINGS) WHERE log_id = 1", false},
        {"UPDATE LOG SET notes = 'b' WHERE EXISTS (SELECT 1 FROM SETTINGS)", false},
        {"INSERT INTO LOG (notes) SELECT flag FROM SETTINGS", false},
        {"INSERT INTO LOG (notes) VALUES ('b') ; SELECT 1", false},
        {"SELECT notes FROM LOG UNION SELECT flag FROM SETTINGS", false},
        {"SELECT notes FROM LOG WHERE log_id IN (SELECT id FROM SETTINGS)", false},
        {"SELECT x FROM (SELECT 1 AS x)", false},
        {"SELECT notes FROM LOG", true},
        {"  select notes from log where log_id = 1", true},
        {"-- SELECT\n/* WITH a AS (SELECT 1) */ SELECT notes FROM LOG -- SELECT", true},
        {"INSERT INTO LOG (notes) VALUES ('with a as (select 1) select'' select')", true},
        {"SELECT notes AS \"with\", log_id AS [select], notes AS `SELECT` FROM LOG", true},
        {"SELECT log_id AS selection, notes AS withheld FROM LOG", true},
        {"UPDATE LOG SET notes = 'select' WHERE notes <> 'with' /* select */", true},
        {"DELETE FROM LOG WHERE log_id = 1 -- WITH a AS (SELECT 1)", true},
    };
    for (const auto& [sql, allowed] : cases) {
        const std::string shown = sql.substr(0, 100);
        EXPECT_EQ(authorizer.prepare(sql) != nullptr, allowed) << shown;
        EXPECT_EQ(authorizer.refusal(), allowed ? Refusal::None : Refusal::NotAllowed) << shown;
    }
}

// SQLite reads a parameter with a bracketed suffix or "::" as one token, quotes and all, so a
// quote inside one opens no quoted text that could hide a chain from the check.
TEST_F(SQLiteRowWriteAuthorizerTest, ReadsParametersAsSQLiteDoesSoNoQuoteInsideOneHidesAChain) {
    platform::SQLiteRowWriteAuthorizer authorizer(connection_.get(), {"LOG"});
    for (const std::string parameter : {"$v(')", "@v(')", ":v(')", "#v(')", "$a::b(')", "$v::(')"}) {
        const std::string sql = "DELETE FROM LOG WHERE " + parameter + " IS NULL OR log_id IN (" +
                                withClauses(2) + " SELECT x FROM c2) --'";
        EXPECT_EQ(authorizer.prepare(sql), nullptr) << sql;
        EXPECT_EQ(authorizer.refusal(), Refusal::NotAllowed) << sql;
    }
    EXPECT_NE(authorizer.prepare("UPDATE LOG SET notes = ?1 WHERE log_id = ?2"), nullptr);
    EXPECT_NE(authorizer.prepare("UPDATE LOG SET notes = $v(x) WHERE log_id = :id::x"), nullptr);
}

// The statements the program sends as text never hold a parameter, so a text that holds one
// outside quotes is refused before it is prepared; one in quoted text or inside a name is none.
TEST_F(SQLiteRowWriteAuthorizerTest, RunRefusesEveryParameterOutsideQuotedText) {
    platform::SQLiteRowWriteAuthorizer authorizer(connection_.get(), {"LOG"});
    const std::vector<std::pair<std::string, bool>> cases = {
        {"DELETE FROM LOG WHERE log_id = ?", false},
        {"DELETE FROM LOG WHERE log_id = ?1", false},
        {"DELETE FROM LOG WHERE log_id = :id", false},
        {"DELETE FROM LOG WHERE log_id = @id", false},
        {"DELETE FROM LOG WHERE log_id = $id", false},
        {"DELETE FROM LOG WHERE log_id = $id(x)", false},
        {"DELETE FROM LOG WHERE log_id = #1", false},
        {"UPDATE LOG SET notes = 'b' WHERE log_id=?", false},
        {"UPDATE LOG SET notes = '?' WHERE notes = ':a @b $c #d'", true},
        {"UPDATE LOG SET \"notes\" = 'b' WHERE [log_id] = 1 -- ?", true},
        {"UPDATE LOG SET notes = 'b' /* $v */ WHERE log_id = 1", true},
    };
    for (const auto& [sql, allowed] : cases) {
        EXPECT_EQ(authorizer.run(sql), allowed) << sql;
        EXPECT_EQ(authorizer.refusal(), allowed ? Refusal::None : Refusal::NotAllowed) << sql;
    }
}

TEST_F(SQLiteRowWriteAuthorizerTest, OnlyTheStatementsPreparedThroughItAreGuarded) {
    platform::SQLiteRowWriteAuthorizer authorizer(connection_.get(), {"LOG"});
    EXPECT_FALSE(authorizer.run("DELETE FROM SETTINGS"));
    EXPECT_TRUE(authorizer.run("DELETE FROM LOG"));
    EXPECT_TRUE(compilesDirectly("PRAGMA user_version"));
}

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

// One function call, such as instr over two long texts, can run for seconds without the progress
// handler being asked in between, so no function runs at all, nor a recursive query.
TEST_F(SQLiteRowWriteAuthorizerBoundsTest, RefusesEveryFunctionAndRecursionBeforeItRunsAndHoldsNoLock) {
    const std::string longText(platform::SQLiteRowWriteAuthorizer::maximumValueBytes - 64, 'a');
    const std::string longPattern(998, 'a');
    const std::vector<std::string> refused = {
        "UPDATE LOG SET notes = instr(printf('%.*c',1000000,'a'), printf('%.*c',400000,'a')||'b') WHERE "
        "log_id=1",
        "SELECT instr(printf('%.*c',1000000,'a'), printf('%.*c',400000,'a')||'b') FROM LOG",
        "SELECT instr(printf('%.*c',1500000,'a'), printf('%.*c',700000,'a')||'b')",
        "UPDATE LOG SET notes = 'b' WHERE '" + longText + "' LIKE '%" + longPattern + "b'",
        "UPDATE LOG SET notes = 'b' WHERE '" + longText + "' GLOB '*" + longPattern + "b'",
        "UPDATE LOG SET notes = replace(notes, 'a', 'b')",
        "UPDATE LOG SET notes = format('%s', notes)",
        "UPDATE LOG SET notes = upper(notes) WHERE log_id = 1",
        "SELECT count(*) FROM LOG",
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) SELECT x FROM n",
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) INSERT INTO LOG (notes) SELECT 'a' "
        "FROM n",
    };
    platform::SQLiteRowWriteAuthorizer authorizer(watch_.get(), {"LOG"});
    for (const auto& sql : refused) {
        const std::string shown = sql.substr(0, 100);
        EXPECT_FALSE(authorizer.run(sql)) << shown;
        EXPECT_EQ(authorizer.refusal(), Refusal::NotAllowed) << shown;
        EXPECT_TRUE(phoneSaves()) << shown;
    }
}

// Every row holds a text of a megabyte, so each comparison of a join copies megabytes.
TEST_F(SQLiteRowWriteAuthorizerBoundsTest, BoundsHugeValuesAndSlowStatementsWithTheirReasonAndHoldsNoLock) {
    sqlite3_exec(watch_.get(), "UPDATE LOG SET notes = printf('%.*c', 1048576, 'x')", nullptr, nullptr,
                 nullptr);
    const std::string slowJoin =
        "SELECT a.log_id FROM LOG a, LOG b, LOG c WHERE a.notes || 'x' = b.notes || c.log_id";
    const std::vector<std::pair<std::string, Refusal>> cases = {
        {"UPDATE LOG SET notes = notes || notes WHERE log_id = 1", Refusal::ValueTooLarge},
        {slowJoin, Refusal::TooSlow},
        {"UPDATE LOG SET notes = 'y' FROM LOG b, LOG c WHERE LOG.notes || 'x' = b.notes || c.log_id",
         Refusal::TooSlow},
        {"DELETE FROM SETTINGS", Refusal::NotAllowed},
    };
    {
        platform::SQLiteRowWriteAuthorizer authorizer(watch_.get(), {"LOG"});
        for (const auto& [sql, reason] : cases) {
            EXPECT_FALSE(authorizer.run(sql)) << sql;
            EXPECT_EQ(authorizer.refusal(), reason) << sql;
            EXPECT_TRUE(phoneSaves()) << sql;
        }
    }
    // Looked at once the authorizer is gone: its time limit, counted from the statement it
    // prepared last, would interrupt a statement of the test's own on a loaded machine.
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(watch_.get(), "SELECT max(length(notes)) FROM LOG", -1, &raw, nullptr);
    const platform::SQLiteRowWriteAuthorizer::Statement longest(raw);
    ASSERT_EQ(sqlite3_step(longest.get()), SQLITE_ROW);
    EXPECT_LE(sqlite3_column_int64(longest.get(), 0), platform::SQLiteRowWriteAuthorizer::maximumValueBytes);
}

// Preparing costs more than the length of a statement (a CASE of 99,000 terms takes many seconds)
// and nothing stops a prepare under way: a statement of too many words is refused before it is
// prepared. Text inside quotes is one word however long, so the largest picture still passes.
TEST_F(SQLiteRowWriteAuthorizerBoundsTest, RefusesAStatementOfTooManyWordsBeforePreparingIt) {
    std::string longCase = "UPDATE LOG SET notes = CASE log_id";
    for (int term = 0; longCase.size() < platform::SQLiteRowWriteAuthorizer::maximumStatementBytes - 64;
         ++term) {
        longCase += " WHEN " + std::to_string(term) + " THEN 'n" + std::to_string(term) + "'";
    }
    longCase += " END";
    std::string longList = "DELETE FROM LOG WHERE log_id IN (0";
    for (int term = 1; term < 3000; ++term) {
        longList += "," + std::to_string(term);
    }
    longList += ")";
    platform::SQLiteRowWriteAuthorizer authorizer(watch_.get(), {"LOG"});
    for (const auto& sql : {longCase, longList}) {
        EXPECT_FALSE(authorizer.prepare(sql)) << sql.substr(0, 100);
        EXPECT_EQ(authorizer.refusal(), Refusal::TooComplex) << sql.substr(0, 100);
    }

    const std::string picture(platform::SQLiteRowWriteAuthorizer::maximumValueBytes - 64 * 1024, '+');
    const std::string icon(32 * 1024, '/');
    const std::vector<std::string> accepted = {
        "UPDATE LOG SET notes = '" + picture + "' WHERE notes = '" + icon + "' OR log_id = 1",
        "UPDATE LOG SET notes = 'Dan''s " + std::string(100000, ',') + "' /* " + std::string(50000, ',') +
            " */ WHERE log_id = 2 -- " + std::string(50000, ','),
        "UPDATE \"LOG\" SET [notes] = `notes` WHERE log_id IN (" + std::string(1000, '3') + ", 4)",
    };
    for (const auto& sql : accepted) {
        EXPECT_TRUE(authorizer.run(sql)) << sql.substr(0, 100);
    }
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(watch_.get(), "SELECT length(notes) FROM LOG WHERE log_id = 1", -1, &raw, nullptr);
    const platform::SQLiteRowWriteAuthorizer::Statement stored(raw);
    ASSERT_EQ(sqlite3_step(stored.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(stored.get(), 0), static_cast<std::int64_t>(picture.size()));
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
