#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "support/TestEnvironment.h"

namespace platform {
class UserDefaults;
}

// A folder that is not empty stands where the store's file belongs, so the store cannot write
// its file, as on a full disk. What the store held is read before. Removing the folder
// (std::filesystem::remove_all of the store's file path) lets it write again.
void makeUnwritable(platform::UserDefaults& store);

// A fresh installation of one edition whose database already has every table and column.
class DatabaseTest : public FreshInstallation {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements on a connection of the test's own.
    void execute(const std::string& sql) const;
    // The rows of a query, each row's columns as texts ("NULL" for NULL), joined by "|".
    std::vector<std::string> rows(const std::string& sql) const;
    std::string value(const std::string& sql) const;
    std::vector<std::string> columnsOf(const std::string& table) const;

    static void useEdition(const std::string& bundleID);
    std::filesystem::path databaseFile() const;
};

// A resources folder of the test's own with the given files (relative path -> contents).
void writeFile(const std::filesystem::path& path, const std::string& contents);

// A file's bytes (empty when it cannot be read).
std::string bytesOf(const std::filesystem::path& file);

// The first row's first column of a query on a database file ("<no row>" without one, "NULL" for
// NULL).
std::string valueIn(const std::filesystem::path& database, const std::string& sql);

// Each table of a database file with its columns and its number of rows.
std::vector<std::string> tablesOf(const std::filesystem::path& database);

// The bytes of a database made by running the statements on a new file.
std::string databaseMadeBy(const std::string& statements);

// The workout "Odd" of two exercises the person made, whose icon texts name the folder and are one
// NUL byte, as a restored or imported file may hold them; and the statements that remove them.
std::string oddIconWorkout(const std::filesystem::path& folder);
inline constexpr const char* kRemoveOddIconWorkout =
    "DELETE FROM EXERCISE WHERE name IN ('Shelf', 'Nul'); DELETE FROM WORKOUT WHERE workout_name = 'Odd'";

// A moment of a day in GMT.
platform::Date gmt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The settings keys of the questionnaire's six answers, in order.
inline constexpr std::array<const char*, 6> kAnswerKeys = {"Question1Gender",   "Question2Age",
                                                           "Question3UserType", "Question4Goal",
                                                           "Question5Place",    "Question6Frequency"};
