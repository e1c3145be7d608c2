/*
 * Checks SqlQuote: escaped doubles each single quote and unescaped reverses it, and literal gives
 * SQL text that SQLite reads back as the original string, even for input shaped like an injection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "core/SqlQuote.h"

TEST(SqlQuote, DoublesAndUndoublesEverySingleQuote) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"plain \\ text", "plain \\ text"},
        {"Farmer's Walk", "Farmer''s Walk"},
        {"'", "''"},
        {"a''b", "a''''b"},
        {"'''", "''''''"},
        {"'edge'", "''edge''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqlQuote::escaped(c.text), c.escaped) << c.text;
        EXPECT_EQ(SqlQuote::unescaped(c.escaped), c.text) << c.escaped;
    }
    // An odd run of quotes is read pairwise from the left.
    EXPECT_EQ(SqlQuote::unescaped("'''"), "''");
}

TEST(SqlQuote, ALiteralReadsBackAsTheTextItHolds) {
    SQLiteConnection connection;
    ASSERT_TRUE(connection.open(":memory:"));
    // Each text goes through a real in-memory connection, so the literal must quote and escape
    // well enough for SELECT to return exactly that text.
    for (const std::string text : {"", "it's", "''", "'; DROP TABLE LOG; --", "x' OR '1'='1"}) {
        EXPECT_EQ(SQLiteStatement::firstText(connection.handle(), "SELECT " + SqlQuote::literal(text)), text)
            << text;
    }
}
