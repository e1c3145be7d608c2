/*
 * Checks the SETTINGS key–value table: its create statement and column list, seeding on creation,
 * one row per flag, and reads that fail instead of falling back to a default. Each test reaches
 * the table only through KVTableSettings::defaultTable() and reads the raw rows back through the
 * DatabaseTest helpers.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/HeldWriteLock.h"
#include "core/KVDatabase.h"
#include "core/KVTableSettings.h"
#include "support/CoreTestSupport.h"

namespace {

using KVTableSettingsTest = DatabaseTest;

TEST_F(KVTableSettingsTest, CreateStatementComesFromTheDataSource) {
    EXPECT_EQ(KVTableSettings::defaultTable().prepareCreateTableQuery(),
              "create table SETTINGS (id integer primary key,flag text,value integer)");
    // The table has three columns, at indices 0 to 2, so index 3 yields no name.
    EXPECT_FALSE(KVTableSettings::defaultTable().columnNameAtIndex(3));
    // The base KVTable has no default table of its own and throws instead.
    EXPECT_THROW(KVTable::defaultTable(), std::invalid_argument);
}

TEST_F(KVTableSettingsTest, FlagsAreReadAndWrittenInOneRowEach) {
    EXPECT_FALSE(KVTableSettings::defaultTable().converted());
    ASSERT_TRUE(KVTableSettings::defaultTable().createTableIfNotExists());
    // Creating the table seeds the converted flag with 0, so the read still answers false.
    EXPECT_FALSE(KVTableSettings::defaultTable().converted());
    EXPECT_EQ(rows("SELECT flag, value FROM SETTINGS"), std::vector<std::string>{"converted|0"});

    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(true));
    ASSERT_TRUE(KVTableSettings::defaultTable().setImageOptimized(true));
    EXPECT_TRUE(KVTableSettings::defaultTable().converted());
    EXPECT_TRUE(KVTableSettings::defaultTable().imageOptimized());
    EXPECT_EQ(rows("SELECT flag, value FROM SETTINGS ORDER BY id"),
              (std::vector<std::string>{"converted|1", "imageOptimized|1"}));
    // A second create adds no rows and leaves the existing flags as they are.
    ASSERT_TRUE(KVTableSettings::defaultTable().createTableIfNotExists());
    EXPECT_EQ(value("SELECT count(*) FROM SETTINGS"), "2");
}

// A flag that cannot be read is neither NO nor absent: nothing is added for it, and a setter
// whose lookup fails writes nothing (no second row for a flag that has one).
TEST_F(KVTableSettingsTest, AFlagThatCannotBeReadIsAFailureNotAnAbsentFlag) {
    auto& settings = KVTableSettings::defaultTable();
    ASSERT_TRUE(settings.createTableIfNotExists());
    ASSERT_TRUE(settings.setConverted(true));
    {
        // Holding the write lock with readers shut out makes every read of the file fail.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        EXPECT_TRUE(settings.readConverted().failed());
        EXPECT_TRUE(settings.readImageOptimized().failed());
        // The setter's lookup fails under the lock, so it writes nothing.
        EXPECT_FALSE(settings.setImageOptimized(true));
    }
    execute("DROP TABLE SETTINGS");
    EXPECT_TRUE(settings.readConverted().failed()) << "a missing table is no absent flag either";
    ASSERT_TRUE(settings.createTableIfNotExists());
    // The fallback true is not used, which shows the read succeeded and found the seeded 0.
    EXPECT_EQ(settings.readConverted().valueOr(true), false);
    EXPECT_EQ(rows("SELECT flag, value FROM SETTINGS"), std::vector<std::string>{"converted|0"});
}

}  // namespace
