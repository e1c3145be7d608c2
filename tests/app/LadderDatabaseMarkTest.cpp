#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>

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

}  // namespace
