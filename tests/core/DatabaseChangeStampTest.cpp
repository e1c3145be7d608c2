/*
 * Checks that the stamp of the database file stays the same through a read but changes after a
 * committed insert, after the file is replaced by rename, and after it is removed.
 */
#include "core/DatabaseChangeStamp.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/CoreTestSupport.h"

namespace {

using DatabaseChangeStampTest = DatabaseTest;

TEST_F(DatabaseChangeStampTest, ChangesWithEveryCommittedWriteAndWithTheFile) {
    const auto stamp = [this] { return DatabaseChangeStamp::of(databaseFile()); };
    const auto before = stamp();
    value("SELECT count(*) FROM EXERCISE");
    EXPECT_EQ(stamp(), before) << "reading";

    execute("INSERT INTO EXERCISE (name) VALUES ('Press')");
    const auto written = stamp();
    EXPECT_NE(written, before);

    const auto copy = dataDirectory() / "copy.sql";
    std::filesystem::copy_file(databaseFile(), copy);
    // The copy holds the same bytes, so only the rename itself can change the stamp.
    std::filesystem::rename(copy, databaseFile());
    EXPECT_NE(stamp(), written) << "replaced";

    std::filesystem::remove(databaseFile());
    EXPECT_NE(stamp(), written) << "removed";
}

}  // namespace
