#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/KVLadderDatabaseMark.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "support/CoreTestSupport.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int kStep = 16;

// A database file with the flags' table and a table the parts write.
class LadderDatabaseMarkTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        writeDatabase();
    }

    void writeDatabase() const {
        writeFile(file(),
                  databaseMadeBy("CREATE TABLE SETTINGS (id integer primary key, flag text, value integer);"
                                 "CREATE TABLE PARTS (content BLOB);"));
    }

    std::filesystem::path file() const { return dataDirectory() / "database.sql"; }

    bool runOnce(const std::function<bool()>& part) const {
        return KVLadderDatabaseMark(file()).runOnce(kStep, [&] {
            ++partsRun_;
            return part();
        });
    }

    // The marks and the parts' rows in the file.
    std::string contents() const {
        SQLiteConnection connection;
        connection.open(file());
        std::string text;
        SQLiteStatement marks(connection.handle(), "SELECT flag, value FROM SETTINGS ORDER BY id");
        while (marks.stepRow()) {
            text += marks.textOrEmpty(0) + "=" + marks.textOrEmpty(1) + ";";
        }
        SQLiteStatement parts(connection.handle(), "SELECT length(content) FROM PARTS ORDER BY rowid");
        while (parts.stepRow()) {
            text += "part of " + parts.textOrEmpty(0) + ";";
        }
        return text;
    }

    // A statement of the part, on a connection it opens to the file as the steps do.
    int runInPart(const std::string& statement) const {
        SQLiteConnection connection;
        connection.open(file());
        return connection.run(statement);
    }

    mutable int partsRun_ = 0;
};

// The disk fills up in the middle of the part: SQLite rolls the whole transaction back. The mark
// stays away with the part's work, and the next start runs the part again.
TEST_F(LadderDatabaseMarkTest, APartTheDiskCouldNotHoldLeavesNoMarkAndRunsAgain) {
    const bool ran = runOnce([this] {
        const bool written = runInPart("INSERT INTO PARTS VALUES (zeroblob(10))") == SQLITE_DONE;
        // The file may not grow by a page from here on: as on a full disk.
        runInPart("PRAGMA max_page_count = 1");
        EXPECT_EQ(runInPart("INSERT INTO PARTS VALUES (zeroblob(100000))"), SQLITE_FULL);
        return written;
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(contents(), "");

    EXPECT_TRUE(
        runOnce([this] { return runInPart("INSERT INTO PARTS VALUES (zeroblob(10))") == SQLITE_DONE; }));
    EXPECT_EQ(partsRun_, 2);
    EXPECT_EQ(contents(), "ladderStep=16;part of 10;");
}

// A statement that cannot be prepared leaves the transaction open: the part counts as run, as
// before, so that it never runs twice on the file.
TEST_F(LadderDatabaseMarkTest, APartThatFailsByItsNatureIsMarkedAndNotRunAgain) {
    const bool ran = runOnce([this] {
        const bool written = runInPart("INSERT INTO PARTS VALUES (zeroblob(10))") == SQLITE_DONE;
        return written && runInPart("INSERT INTO MISSING VALUES (1)") == SQLITE_DONE;
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(contents(), "ladderStep=16;part of 10;");

    EXPECT_TRUE(runOnce([] { return true; }));
    EXPECT_EQ(partsRun_, 1);
}

// A statement of a part that finds no room, and what it lacks.
struct NoRoomCase {
    const char* name;
    enum class Lacking { Pages, Memory } lacking;
    std::string statement;
    int result;
};

class LadderDatabaseMarkNoRoomTest : public LadderDatabaseMarkTest,
                                     public ::testing::WithParamInterface<NoRoomCase> {
protected:
    // The part goes on after the failure and says it succeeded, as steps that pass over a failed
    // statement do.
    bool runPartThatFindsNoRoom() const {
        return runOnce([this] {
            EXPECT_EQ(runInPart("INSERT INTO PARTS VALUES (zeroblob(10))"), SQLITE_DONE);
            if (GetParam().lacking == NoRoomCase::Lacking::Pages) {
                // The file may not grow by a page from here on: as on a full disk.
                runInPart("PRAGMA max_page_count = 1");
            } else {
                sqlite3_hard_heap_limit64(sqlite3_memory_used() + (64 << 10));
            }
            const int result = runInPart(GetParam().statement);
            sqlite3_hard_heap_limit64(0);
            EXPECT_EQ(result, GetParam().result);
            return true;
        });
    }
};

// SQLite may take back the failed statement alone and leave the transaction open: the part's
// earlier work goes all the same, no mark is stored, and the next start runs the part again.
TEST_P(LadderDatabaseMarkNoRoomTest, APartWithAStatementWithoutRoomIsRolledBackWholeAndRunsAgain) {
    EXPECT_FALSE(runPartThatFindsNoRoom());
    EXPECT_EQ(contents(), "");

    EXPECT_TRUE(
        runOnce([this] { return runInPart("INSERT INTO PARTS VALUES (zeroblob(10))") == SQLITE_DONE; }));
    EXPECT_EQ(partsRun_, 2);
    EXPECT_EQ(contents(), "ladderStep=16;part of 10;");
}

const std::string kThousandBlobs =
    "WITH RECURSIVE rows(number) AS (SELECT 1 UNION ALL SELECT number + 1 FROM rows WHERE number < 1000) "
    "INSERT INTO PARTS SELECT randomblob(1000) FROM rows";

INSTANTIATE_TEST_SUITE_P(Statements, LadderDatabaseMarkNoRoomTest,
                         ::testing::Values(NoRoomCase{"RowsFromASelect", NoRoomCase::Lacking::Pages,
                                                      kThousandBlobs, SQLITE_FULL},
                                           // The table's longer definition needs pages of its own.
                                           NoRoomCase{"ColumnAddition", NoRoomCase::Lacking::Pages,
                                                      "ALTER TABLE PARTS ADD COLUMN note TEXT DEFAULT '" +
                                                          std::string(20000, 'n') + "'",
                                                      SQLITE_FULL},
                                           NoRoomCase{"RowsWithoutMemory", NoRoomCase::Lacking::Memory,
                                                      kThousandBlobs, SQLITE_NOMEM}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure of the form of a statement (the column is there already, a constraint refuses the
// row) is no reason to run the part again: it is marked.
TEST_F(LadderDatabaseMarkTest, APartWhoseStatementIsRefusedByItsFormIsMarked) {
    for (const char* refused :
         {"ALTER TABLE PARTS ADD COLUMN content BLOB", "INSERT INTO SETTINGS (id) VALUES (1), (1)"}) {
        SCOPED_TRACE(refused);
        writeDatabase();
        EXPECT_TRUE(runOnce([this, refused] {
            EXPECT_EQ(runInPart("INSERT INTO PARTS VALUES (zeroblob(10))"), SQLITE_DONE);
            EXPECT_NE(runInPart(refused), SQLITE_DONE);
            return true;
        }));
        EXPECT_EQ(contents(), "ladderStep=16;part of 10;");
    }
}

// Failures that are not the part's own keep it from nothing: one on this thread before the part,
// one on another thread while it runs.
TEST_F(LadderDatabaseMarkTest, AFailureOutsideThePartLeavesItMarked) {
    const auto missing = dataDirectory() / "no folder" / "database.sql";
    SQLiteConnection before;
    ASSERT_FALSE(before.open(missing, SQLITE_OPEN_READONLY));
    EXPECT_TRUE(runOnce([this, &missing] {
        std::thread([&missing] {
            SQLiteConnection elsewhere;
            EXPECT_FALSE(elsewhere.open(missing, SQLITE_OPEN_READONLY));
        }).join();
        return runInPart("INSERT INTO PARTS VALUES (zeroblob(10))") == SQLITE_DONE;
    }));
    EXPECT_EQ(contents(), "ladderStep=16;part of 10;");
}

}  // namespace
