/*
 * Checks the TRACKER body-measurement table: its create statement matches the shared column
 * layout, and typed values become quote-doubled inserts. The writer accepts only the table's own
 * value columns. The watch is handed a statement only after that statement has been stored. Each
 * test writes through a SQLiteConnection opened in SetUp on the test database and closed before
 * the base teardown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/HeldWriteLock.h"
#include "core/KVTableLayout.h"
#include "core/KVTrackerRow.h"
#include "core/KVTrackerRowWriter.h"
#include "core/SQLiteConnection.h"
#include "exercises/CatalogueScreenTest.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

// The watch asleep, so that what it is handed waits in the connectivity service's list.
class KVTrackerRowTest : public CatalogueScreenTest {
protected:
    void SetUp() override {
        CatalogueScreenTest::SetUp();
        // Every writer in these tests uses this connection, so it must be open before any test
        // runs.
        ASSERT_TRUE(connection_.open(databaseFile()));
    }
    void TearDown() override {
        connection_.close();
        CatalogueScreenTest::TearDown();
    }

    SQLiteConnection connection_;
};

TEST_F(KVTrackerRowTest, TheTableIsCreatedInItsColumnOrder) {
    EXPECT_EQ(KVTrackerRow::createStatement(),
              "CREATE TABLE IF NOT EXISTS 'TRACKER' ('tracker_id' INTEGER PRIMARY KEY,'date' TEXT, 'weight' "
              "TEXT, 'height' TEXT, 'body_fat' TEXT, 'bmi' TEXT, 'lbm' TEXT, 'neck' TEXT, 'chest' TEXT, "
              "'biceps_left' TEXT, 'biceps_right' TEXT, 'waist' TEXT, 'hips' TEXT, 'tighs_left' TEXT, "
              "'tighs_right' TEXT, 'calves_left' TEXT, 'calves_right' TEXT);");
    // The static layout, the live table's columns and KVTrackerRow's own list must agree name for
    // name and in order.
    const auto* layout = KVTableLayout::columnsOf("TRACKER");
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(columnsOf("TRACKER").size(), KVTrackerRow::columns().size());
    for (std::size_t index = 0; index < KVTrackerRow::columns().size(); ++index) {
        EXPECT_STREQ((*layout)[index].name, KVTrackerRow::columns()[index].name);
        EXPECT_EQ(columnsOf("TRACKER")[index], KVTrackerRow::columns()[index].name);
    }
}

// A typed value is written once with its quotes doubled and a decimal point; a column the table
// does not have writes nothing.
TEST_F(KVTrackerRowTest, TheWriterStoresTypedValuesInTheTablesColumnsOnly) {
    const KVTrackerRowWriter writer(connection_);
    const auto row = KVTrackerRow::typed("2024-03-04 07:00:00 +0000", "lbm", "Jo's 1,5");
    // The comma in "1,5" becomes a decimal point, and the apostrophe in "Jo's" is doubled for SQL.
    EXPECT_EQ(
        row.insertStatement(),
        "INSERT OR REPLACE INTO TRACKER ('date', 'lbm') VALUES ('2024-03-04 07:00:00 +0000', 'Jo''s 1.5')");
    EXPECT_TRUE(writer.write(row));
    // The statement names no tracker_id, so a repeated write inserts a second row and replaces
    // nothing.
    EXPECT_TRUE(writer.write(row)) << "no key is named: the same value again is a row of its own";
    // The key column, the date column, a name carrying SQL text and a column the table lacks are
    // all refused, and none of them adds a row.
    for (const char* column : {"tracker_id", "date", "weight') VALUES ('x', 'y'); --", "notes"}) {
        EXPECT_FALSE(writer.write(KVTrackerRow::typed("2024-03-05 07:00:00 +0000", column, "1"))) << column;
    }
    EXPECT_THAT(rows("SELECT date, lbm FROM TRACKER"),
                ElementsAre("2024-03-04 07:00:00 +0000|Jo's 1.5", "2024-03-04 07:00:00 +0000|Jo's 1.5"));
}

// The watch hears of a value only once it is stored.
TEST_F(KVTrackerRowTest, TheWatchIsToldOfAValueOnlyOnceItIsStored) {
    const auto row = KVTrackerRow::typed("2024-03-04 07:00:00 +0000", "weight", "80,5");
    {
        // Another connection holds the write lock, so this write fails and nothing may reach the
        // watch.
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        SQLiteConnection waiting;
        ASSERT_TRUE(waiting.open(databaseFile()));
        EXPECT_FALSE(KVTrackerRowWriter(waiting).writeAndTellWatch(row));
    }
    const KVTrackerRowWriter writer(connection_);
    // The failed write under the lock handed the watch nothing.
    EXPECT_TRUE(statementsHandedToWatch().empty());
    EXPECT_TRUE(writer.writeAndTellWatch(row));
    EXPECT_THAT(statementsHandedToWatch(), ElementsAre(row.insertStatement()));
    // The stored weight reads "80.5", with its comma already turned into a point.
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "80.5");
}

}  // namespace
