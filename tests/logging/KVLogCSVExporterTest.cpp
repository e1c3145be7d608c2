/*
 * Tests the CSV export of the workout log. Each test adds rows with insertLog from LogScreenTest,
 * then calls exported(). That helper opens its own SQLite connection to the database, runs
 * exportCsv into Kelvaro.csv, and reads the file back as text. The checks cover the header, date
 * formats, quoting, unit conversion set through KVDefaults, locale-driven text and decimals, and
 * failure when rows can't be read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LogScreenTest.h"
#include "core/HeldWriteLock.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/SQLiteConnection.h"
#include "logging/KVLogCSVExporter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"

namespace {

class CSVExportTest : public LogScreenTest {
protected:
    // The EXPECTs only record failures, so an unreadable file yields an empty string and shows up
    // as a mismatch instead of stopping the test.
    std::string exported() {
        SQLiteConnection connection;
        EXPECT_TRUE(connection.open(KVDatabase::databasePath()));
        EXPECT_TRUE(KVLogCSVExporter::exportCsv(connection.handle(), exportPath()));
        const auto bytes = platform::FileContents::read(exportPath());
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    // Every export goes to this one path, so the German test can check that a repeat export
    // replaces the file rather than appending to it.
    static std::filesystem::path exportPath() { return platform::FileLocations::documents() / "Kelvaro.csv"; }
    const std::string header = "Date,Exercise Name,Set,Weight/Distance,Reps/Time,Notes\n";
};

TEST_F(CSVExportTest, RowsAreWrittenAsStoredWithHostileTextsQuotedSafely) {
    EXPECT_EQ(exported(), header) << "an empty LOG gives the header alone";
    // Fields left out take insertLog's defaults, which the expected rows show as set "1" and reps
    // "10".
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:30:00 +0000", .weight = "82.5", .notes = "good"});
    insertLog({.exercise = "Joe's \"Press\"",
               .date = "2026-03-19 09:30:00 +0000",
               .set = "2",
               .weight = "",
               .notes = "said \"go\", then\nleft"});
    insertLog(
        {.exercise = "Dip", .date = "yesterday, \"late\"", .weight = "-", .notes = "=cmd|' /C calc'!A0"});
    // A parseable date becomes a short date such as 3/18/26, while "yesterday…" is copied as
    // stored and quoted. An empty weight comes out as "0". Quotes inside a field are doubled, and
    // a newline stays inside the quoted field. Text starting with "=" is written unchanged within
    // quotes.
    EXPECT_EQ(exported(),
              header +
                  "3/18/26,\"Bench\",\"1\",\"82.5\",\"10\",\"good\"\n"
                  "3/19/26,\"Joe's \"\"Press\"\"\",\"2\",\"0\",\"10\",\"said \"\"go\"\", then\nleft\"\n"
                  "\"yesterday, \"\"late\"\"\",\"Dip\",\"1\",\"-\",\"10\",\"=cmd|' /C calc'!A0\"\n");
}

TEST_F(CSVExportTest, WeightsAndDistancesAreShownInTheChosenUnits) {
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:30:00 +0000", .weight = "100"});
    // The Cardio muscle group makes this row a distance, so its value follows UnitDistance instead
    // of UnitWeight.
    insertLog({.exercise = "Run",
               .date = "2026-03-18 10:30:00 +0000",
               .weight = "10",
               .reps = "45",
               .musclegroup = "Cardio"});
    // Stored values are in kg and km. For example, 100 kg × 2.20462 = 220.462 lb, 100 kg is 15.747
    // stone, and 10 km is 6.214 miles. The unrecognised names Pood and League leave the values as
    // stored.
    const struct {
        const char* weightUnit;
        const char* distanceUnit;
        const char* weight;
        const char* distance;
    } cases[] = {
        {"Kg", "Km", "100", "10"},
        {"Lb", "Mile", "220.462", "6.214"},
        {"Stone", "Km", "15.747", "10"},
        {"Pood", "League", "100", "10"},
    };
    for (const auto& c : cases) {
        KVDefaults::group().setString("UnitWeight", c.weightUnit);
        KVDefaults::group().setString("UnitDistance", c.distanceUnit);
        EXPECT_EQ(exported(), header + "3/18/26,\"Bench\",\"1\",\"" + c.weight + "\",\"10\",\"\"\n" +
                                  "3/18/26,\"Run\",\"1\",\"" + c.distance + "\",\"45\",\"\"\n")
            << c.weightUnit << " " << c.distanceUnit;
    }
}

TEST_F(CSVExportTest, GermanHeaderDateAndDecimalsAndAFreshFileEachTime) {
    platform::Locale::setCurrent(platform::Locale::withIdentifier("de_DE"));
    platform::Locale::setSystemLanguages({"de"});
    platform::Bundle::main().reloadStringTables();
    KVDefaults::group().setString("UnitWeight", "Lb");
    insertLog({.exercise = "Bank", .date = "2026-03-18 09:30:00 +0000", .weight = "50"});
    const auto first = exported();
    // The weight 50 kg in pounds is 50 × 2.20462 = 110.231, printed with a decimal comma. The date
    // becomes day.month.year.
    EXPECT_EQ(first,
              "Datum,Übung,Satz,Gewicht/Distanz,Wdh./Zeit,Notizen\n"
              "18.03.26,\"Bank\",\"1\",\"110,231\",\"10\",\"\"\n");
    EXPECT_EQ(exported(), first) << "a second export starts from a fresh file";
}

// Rows that cannot be read (another connection holds the file, readers shut out) make no export: the
// header alone would be mailed as if there were no logs.
TEST_F(CSVExportTest, RowsThatCannotBeReadMakeNoExport) {
    insertLog({.exercise = "Bench", .date = "2026-03-18 09:30:00 +0000"});
    // Opening still succeeds while readers are shut out, so the failure has to come from reading
    // the rows.
    const HeldWriteLock lock(KVDatabase::databasePath(), HeldWriteLock::Readers::ShutOut);
    ASSERT_TRUE(lock.isHeld());
    SQLiteConnection connection;
    ASSERT_TRUE(connection.open(KVDatabase::databasePath()));
    // A false result here means no header-only file is passed on as if the log were empty.
    EXPECT_FALSE(KVLogCSVExporter::exportCsv(connection.handle(), exportPath()));
}

}  // namespace
