#include "core/SQLiteConnection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "core/HeldWriteLock.h"
#include "core/KVDatabase.h"
#include "core/PhoneWritesFirst.h"
#include "platform/foundation/RunLoop.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

class SQLiteConnectionTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        execute("CREATE TABLE IF NOT EXISTS T (v TEXT UNIQUE)");
        ASSERT_TRUE(connection_.open(databaseFile()));
    }
    void TearDown() override {
        connection_.close();
        DatabaseTest::TearDown();
    }
    bool insert(const std::string& value) {
        return connection_.execute("INSERT INTO T VALUES ('" + value + "')");
    }

    SQLiteConnection connection_;
};

TEST_F(SQLiteConnectionTest, ATransactionCommitsOnlyWhenItsWorkSucceedsAndRollsBackWholeOtherwise) {
    EXPECT_TRUE(connection_.inTransaction([&] { return insert("a") && insert("b"); }));
    // The second statement breaks the unique column: the first one goes too.
    EXPECT_FALSE(connection_.inTransaction([&] { return insert("c") && insert("a"); }));
    // The work itself says it failed after a statement that ran.
    EXPECT_FALSE(connection_.inTransaction([&] { return insert("d") && false; }));
    EXPECT_THROW(static_cast<void>(connection_.inTransaction([&]() -> bool {
                     insert("e");
                     throw std::runtime_error("interrupted");
                 })),
                 std::runtime_error);
    EXPECT_THAT(rows("SELECT v FROM T ORDER BY v"), ElementsAre("a", "b"));
    // After each failure the connection is out of the transaction and writes again.
    EXPECT_TRUE(connection_.inTransaction([&] { return insert("f"); }));
    EXPECT_THAT(rows("SELECT v FROM T ORDER BY v"), ElementsAre("a", "b", "f"));
}

// A pipe put at the database's journal while the program runs fails the next statement at once;
// an open of it would wait for the pipe's other end for good.
TEST_F(SQLiteConnectionTest, APipeAtTheJournalFailsAStatementAtOnce) {
    const std::filesystem::path journal = databaseFile().string() + "-journal";
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    auto statement = std::async(std::launch::async, [this] { return insert("a"); });
    const bool answered = statement.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!answered) {
        // Opened, the pipe has its other end: the waiting open goes on and reads it empty.
        ::close(::open(journal.c_str(), O_RDWR));
    }
    EXPECT_TRUE(answered) << "the statement waited on the pipe";
    EXPECT_FALSE(statement.get());
    std::filesystem::remove(journal);
    EXPECT_TRUE(insert("b"));
    EXPECT_THAT(rows("SELECT v FROM T"), ElementsAre("b"));
}

TEST_F(SQLiteConnectionTest, AJoinedWorkThatFailsRollsBackTheOuterTransaction) {
    const bool outer = connection_.inTransaction([&] {
        const bool joined = connection_.inTransaction([&] { return insert("x") && insert("x"); });
        EXPECT_FALSE(joined);
        // The outer work does not look at the joined result and reports success.
        return insert("y");
    });
    EXPECT_FALSE(outer);
    EXPECT_THROW(static_cast<void>(connection_.inTransaction([&] {
                     return connection_.inTransaction([]() -> bool { throw std::runtime_error("joined"); });
                 })),
                 std::runtime_error);
    EXPECT_THAT(rows("SELECT v FROM T"), ElementsAre());
}

TEST_F(SQLiteConnectionTest, AHeldWriteLockFailsATransactionOnceBeforeItsWorkRuns) {
    int worked = 0;
    {
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        // Opened now, the connection waits as briefly as the lock allows.
        ASSERT_TRUE(connection_.open(databaseFile()));
        EXPECT_FALSE(connection_.inTransaction([&] {
            ++worked;
            return insert("a");
        }));
        EXPECT_FALSE(connection_.runAll({"INSERT INTO T VALUES ('b')"}));
        EXPECT_FALSE(insert("c"));
        // Reads go on.
        EXPECT_EQ(connection_.run("SELECT count(*) FROM T"), SQLITE_ROW);
    }
    EXPECT_EQ(worked, 0);
    EXPECT_THAT(rows("SELECT v FROM T"), ElementsAre());
    EXPECT_TRUE(connection_.runAll({"INSERT INTO T VALUES ('b')"}));
}

// Another program holds the file, readers shut out. On the main thread the first statement waits
// for the lock, and the statements after it, on any connection, give up at once until the main
// loop turns to its next work; then a statement waits again. Another thread waits every time.
TEST_F(SQLiteConnectionTest, TheMainThreadWaitsForALockOnceUntilItsLoopTurns) {
    const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
    ASSERT_TRUE(lock.isHeld());
    auto waitsForReads = [this](int reads) {
        const auto before = PhoneWritesFirst::waitsBegun();
        for (int read = 0; read < reads; ++read) {
            SQLiteConnection reader;
            EXPECT_TRUE(reader.open(databaseFile()));
            EXPECT_FALSE(reader.execute("SELECT count(*) FROM T"));
        }
        return PhoneWritesFirst::waitsBegun() - before;
    };
    EXPECT_EQ(waitsForReads(3), 1u);
    EXPECT_EQ(waitsForReads(1), 0u);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(waitsForReads(2), 1u);

    std::uint64_t waitsOfAnotherThread = 0;
    std::thread([&] { waitsOfAnotherThread = waitsForReads(3); }).join();
    EXPECT_EQ(waitsOfAnotherThread, 3u);
}

TEST_F(SQLiteConnectionTest, TheSharedDatabaseReportsEveryRefusedStatement) {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    EXPECT_TRUE(database.runQuery("INSERT INTO T VALUES ('a')"));
    EXPECT_FALSE(database.runQuery("INSERT INTO T VALUES ('a')"));
    EXPECT_FALSE(database.runQuery("INSERT INTO Missing VALUES ('a')"));
    database.close();
    const HeldWriteLock lock(databaseFile());
    database.open();
    EXPECT_FALSE(database.runQuery("INSERT INTO T VALUES ('b')"));
    EXPECT_FALSE(database.inTransaction([&] { return database.runQuery("INSERT INTO T VALUES ('c')"); }));
    database.close();
    EXPECT_THAT(rows("SELECT v FROM T"), ElementsAre("a"));
}

}  // namespace
