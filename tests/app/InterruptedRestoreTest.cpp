#include <gtest/gtest.h>

#include <filesystem>

#include "app/LaunchedApplication.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVDatabase.h"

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

}  // namespace
