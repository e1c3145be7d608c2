#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "app/LaunchedApplication.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVDatabase.h"
#include "core/RestoreMark.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/FileRename.h"

namespace {

namespace fs = std::filesystem;

using InterruptedRestoreTest = LaunchedApplication;

// An earlier version's restore was killed after it had set the database aside and before the
// restored file took its place.
TEST_F(InterruptedRestoreTest, TheNextStartBringsBackThePersonsDatabase) {
    launch();
    execute("INSERT INTO LOG (exercise_name, weight, reps) VALUES ('Bench Press', '80', '10')");
    const fs::path database = KVDatabase::databasePath();
    fs::rename(database, DatabaseFileSwap::keptFile(database));
    writeFile(DatabaseFileSwap::restoringFile(database), "SQLite format 3");

    launch();
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Bench Press'"), "80");
    EXPECT_FALSE(fs::exists(DatabaseFileSwap::keptFile(database)));
}

// A restore reported as failed left the person's data kept beside the backup's: a start that cannot
// put it back says where it is kept and leaves it; the next start that can, puts it back.
TEST_F(InterruptedRestoreTest, AStartThatCannotPutBackTheDataOfAFailedRestoreSaysWhereItIsKept) {
    launch();
    execute("INSERT INTO LOG (exercise_name, weight, reps) VALUES ('Bench Press', '80', '10')");
    const fs::path database = KVDatabase::databasePath();
    const fs::path kept = DatabaseFileSwap::keptFile(database);
    fs::copy_file(database, kept);
    // The backup's data, put in place by the restore.
    execute("UPDATE LOG SET weight = '60'");
    ASSERT_TRUE(RestoreMark::write(DatabaseFileSwap::unconfirmedMark(database), database, false));
    platform::FileRename::setBeforeEach([&kept](const fs::path& from, const fs::path&) {
        return from == kept ? std::make_error_code(std::errc::io_error) : std::error_code{};
    });

    launch();
    platform::FileRename::setBeforeEach(nullptr);
    EXPECT_TRUE(
        driver_->shows("Your data from before the last restore could not be put back. It is kept in \u201c" +
                       kept.string() + "\u201d; the next start tries again."));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Bench Press'"), "60");

    launch();
    EXPECT_FALSE(driver_->findText("Attention!"));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Bench Press'"), "80");
    EXPECT_FALSE(fs::exists(kept));
}

// After a restore that could be neither confirmed nor undone the person logged a set, which went into
// the restored file: the next start keeps that file in use, sets the data from before the restore
// aside under a name of its own and says where, once.
TEST_F(InterruptedRestoreTest, WorkAfterARestoreThatCouldNotBeUndoneStaysAndThePreviousDataIsSetAside) {
    launch();
    execute("INSERT INTO LOG (exercise_name, weight, reps) VALUES ('Bench Press', '80', '10')");
    const fs::path database = KVDatabase::databasePath();
    const fs::path restored = dataDirectory() / "restored.sql";
    fs::copy_file(database, restored);
    {
        SQLiteConnection connection;
        ASSERT_TRUE(connection.open(restored));
        ASSERT_EQ(connection.run("UPDATE LOG SET weight = '60'"), SQLITE_DONE);
    }
    ASSERT_FALSE(DatabaseFileSwap::restore(database, restored));
    execute("INSERT INTO LOG (exercise_name, weight, reps) VALUES ('Squat', '100', '5')");

    launch();
    const fs::path aside = DatabaseFileSwap::keptFile(database).string() + ".1";
    EXPECT_TRUE(driver_->shows("Your data from before a restore that could not be undone is kept in \u201c" +
                               aside.string() + "\u201d. What you entered after that restore stays in use."));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "100");
    EXPECT_EQ(valueIn(aside, "SELECT weight FROM LOG WHERE exercise_name = 'Bench Press'"), "80");
    EXPECT_FALSE(fs::exists(DatabaseFileSwap::keptFile(database)));

    launch();
    EXPECT_FALSE(driver_->findText("Attention!"));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE exercise_name = 'Squat'"), "100");
}

}  // namespace
