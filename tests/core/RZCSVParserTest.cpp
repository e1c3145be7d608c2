/*
 * Tests RZCSVParser, which reads semicolon-separated exercise files from a resources directory
 * into the EXERCISE table, names their rows from catalogue texts, writes WORKOUT rows from
 * exercise numbers, and renames rows when the language changes. The fixture, built on
 * DatabaseTest, points the resources directory into the test's data directory and writes English
 * and German catalogues before each test. Each test writes its CSV files before calling the
 * parser, then reads the tables back through rows and value, one text per row with its fields
 * joined by '|'.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/KVConstants.h"
#include "core/KVExerciseRow.h"
#include "core/RZCSVParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Ten fields, in the order every data line must follow; the checks below never select
// primary_muscle or secondary_muscle.
constexpr const char* kHeader =
    "name;musclegroup;primary_muscle;secondary_muscle;icon;image;video;description;skill_level;id";

// Builds a data line whose name and description are catalogue keys: line("press", "Shoulders",
// "10001") gives pressN;Shoulders;Deltoid;Trapezius;press;press;video;pressD;skill;10001. Those
// keys are stored as "Press" and "Don't lock out." when they have English texts, and as the keys
// themselves, like squatN, when they have none.
std::string line(const std::string& slug, const std::string& group, const std::string& id) {
    return slug + "N;" + group + ";Deltoid;Trapezius;" + slug + ";" + slug + ";video;" + slug + "D;skill;" +
           id;
}

// The loader reads resources of the test's own: CSV files and the catalogue texts.
class RZCSVParserTest : public DatabaseTest {
protected:
    // The base SetUp comes first so that dataDirectory exists, and the tables are reloaded only
    // after both catalogues are written. The German catalogue lacks rowD and both run keys, so a
    // test can show what a key without a German text keeps.
    void SetUp() override {
        DatabaseTest::SetUp();
        resources_ = dataDirectory() / "resources";
        platform::FileLocations::setResourcesDirectory(resources_);
        writeStrings("en", R"({"pressN": "Press", "pressD": "Don't lock out.", "rowN": "Row", "rowD": "Pull.",
                              "runN": "Run", "runD": "Jog."})");
        writeStrings("de", R"({"pressN": "Drücken", "pressD": "Nicht durchstrecken.", "rowN": "Rudern"})");
        platform::Bundle::main().reloadStringTables();
    }
    void writeStrings(const std::string& language, const std::string& json) {
        writeFile(resources_ / "strings" / language / "Localizable.json", json);
    }
    // The header is the first line and each entry follows a newline, with none at the end, so an
    // empty list gives a file holding the header alone.
    void writeCSV(const std::string& file, const std::vector<std::string>& lines) {
        std::string text = kHeader;
        for (const auto& entry : lines)
            text += "\n" + entry;
        writeFile(resources_ / file, text);
    }
    // Replaces the system languages with the one given and reloads the catalogues, so later parser
    // calls read that language's texts.
    void useLanguage(const std::string& language) {
        platform::Locale::setSystemLanguages({language});
        platform::Bundle::main().reloadStringTables();
    }

    std::filesystem::path resources_;
    RZCSVParser parser_;
};

TEST_F(RZCSVParserTest, InsertsEveryLineWithItsCatalogueTexts) {
    // Only the three full lines make rows: the trailing \r of 10002 is not stored, and the empty
    // line and the two-field line add nothing.
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001"), line("row", "Back", "10002\r"),
                                 line("squat", "Legs", "10003"), "", "short;line"});
    parser_.insertBasicExercises();
    EXPECT_THAT(
        rows("SELECT name, musclegroup, icon, image, video, description, skill_level, id FROM EXERCISE"),
        UnorderedElementsAre("Press|Shoulders|press|press|video|Don't lock out.|skill|10001",
                             "Row|Back|row|row|video|Pull.|skill|10002",
                             "squatN|Legs|squat|squat|video|squatD|skill|10003"));
}

// Values are bound, so a quote in any field is stored as written and cannot end the statement.
TEST_F(RZCSVParserTest, QuotesInAnyFieldAreStoredAsWritten) {
    writeCSV("Exercises70.csv", {"Farmer's Walk;Legs;Deltoid;Trapezius;farmer's;walk;vid'eo;It's heavy;"
                                 "skill';10'01"});
    parser_.insertBasicExercises();
    EXPECT_THAT(rows("SELECT name, icon, video, description, skill_level, id FROM EXERCISE"),
                ElementsAre("Farmer's Walk|farmer's|vid'eo|It's heavy|skill'|10'01"));
}

// A line's insert would replace the whole row of its name; the person's exercise is kept instead.
TEST_F(RZCSVParserTest, AnExerciseThePersonMadeKeepsItsRowAgainstALineOfItsName) {
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, icon, image, description, id) VALUES "
        "('Press', 'Arms', 'icon', 'mine.png', 'My own.', 'id')");
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001"), line("row", "Back", "10002")});
    parser_.insertBasicExercises();
    parser_.prepareExercisesForWorkoutWithIDS({"10001", "10002"});
    parser_.openDB();
    // A direct insert under the built-in's number but with the person's name is also kept off that
    // row, and it does not count as a failure.
    parser_.insertRecordIntoTableExercise("Exercise", {"Press", "Legs", "", "", "", "", "", "", "", "10001"});
    parser_.closeDB();
    EXPECT_FALSE(parser_.failed());
    EXPECT_THAT(rows("SELECT name, musclegroup, image, description, id FROM EXERCISE"),
                UnorderedElementsAre("Press|Arms|mine.png|My own.|id", "Row|Back|row|Pull.|10002"));
}

TEST_F(RZCSVParserTest, FilesWithoutLinesOrUnreadableWriteNothing) {
    writeCSV("Exercises70.csv", {});
    // The appended \xff byte makes this file unreadable, so even its complete line is not
    // inserted; the header-only Exercises70.csv gives no row either.
    writeFile(resources_ / "ExercisesVelde.csv",
              std::string(kHeader) + "\n" + line("press", "Shoulders", "1") + "\xff");
    parser_.insertBasicExercises();
    parser_.insertVeldeExercises();
    parser_.insertVeldeExercisesNew();
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "0");
}

TEST_F(RZCSVParserTest, LanguageChangeRenamesExerciseWorkoutRowsAndLogs) {
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001")});
    writeCSV("ExercisesTorsa.csv", {line("row", "Back", "10002")});
    parser_.insertBasicExercises();
    parser_.insertTorsaExercises();
    // The custom image and the LOG row of another exercise show that the rename changes names and
    // descriptions while keeping the image, and leaves 'Mine' alone.
    execute(
        "UPDATE EXERCISE SET image = 'custom' WHERE id = '10001';"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, exercise_id) VALUES ('A', 'Press', "
        "'10001');"
        "INSERT INTO LOG (exercise_name, exercise_id) VALUES ('Press', '10001'), ('Mine', 'id');");

    useLanguage("de");
    parser_.updateExercises();
    // rowD has no German text, so Row keeps its English description "Pull." while its name becomes
    // "Rudern".
    EXPECT_THAT(rows("SELECT name, description, image FROM EXERCISE ORDER BY id"),
                ElementsAre("Drücken|Nicht durchstrecken.|custom", "Rudern|Pull.|row"));
    EXPECT_EQ(value("SELECT workout_exercise_name FROM WORKOUT"), "Drücken");
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG ORDER BY log_id"), ElementsAre("Drücken", "Mine"));
}

// The person's exercise holds the built-in's new name: the built-in keeps its name, and its
// workout rows and sets keep theirs, so no set moves to the person's exercise.
TEST_F(RZCSVParserTest, AnExerciseThePersonNamedLikeATranslationKeepsTheBuiltInsSetsApart) {
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001"), line("row", "Back", "10002")});
    parser_.insertBasicExercises();
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Drücken', 'Arms', 'id');"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, exercise_id) VALUES ('A', 'Press', "
        "'10001'), ('A', 'Drücken', 'id'), ('A', 'Row', '10002');"
        "INSERT INTO LOG (exercise_name, exercise_id) VALUES ('Press', '10001'), ('Drücken', 'id'), "
        "('Row', '10002')");

    useLanguage("de");
    parser_.updateExercises();
    EXPECT_FALSE(parser_.failed()) << "a name held by another exercise is no failure";
    EXPECT_THAT(rows("SELECT name, musclegroup, id FROM EXERCISE ORDER BY id"),
                ElementsAre("Press|Shoulders|10001", "Rudern|Back|10002", "Drücken|Arms|id"));
    EXPECT_THAT(rows("SELECT workout_exercise_name, exercise_id FROM WORKOUT ORDER BY workout_id"),
                ElementsAre("Press|10001", "Drücken|id", "Rudern|10002"));
    EXPECT_THAT(rows("SELECT exercise_name, exercise_id FROM LOG ORDER BY log_id"),
                ElementsAre("Press|10001", "Drücken|id", "Rudern|10002"));
}

TEST_F(RZCSVParserTest, TorsaFilesDependOnTheEdition) {
    writeCSV("ExercisesTorsa.csv", {line("press", "Shoulders", "10001")});
    writeCSV("ExercisesTorsaOld.csv", {line("row", "Back", "10002")});
    parser_.insertTorsaExercises();
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "1");
    // The first pass writes one file's line; under the Torsa bundle ID the same call adds the
    // other file's line, so the edition decides which file is read.
    useEdition(KVConstants::kTorsaBundleID);
    parser_.insertTorsaExercises();
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "2");
}

TEST_F(RZCSVParserTest, WorkoutRowsFromExerciseNumbers) {
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001"), line("run", "Cardio", "10002")});
    writeCSV("ExercisesVelde.csv", {line("press", "Shoulders", "10001")});
    // The arguments are exercise number, order, sets, reps, workout name, description, superset
    // and break time. Name Run and group Cardio come from the CSV and catalogue although EXERCISE
    // is empty, and a Cardio row's reps read "20 min.".
    parser_.insertWorkoutwithExerciseID("10002", "3", "2", "20", "Mike's Plan", "Easy's", "NO", "60");
    EXPECT_EQ(
        value("SELECT workout_name, workout_exercise_name, order_nr, is_separator, exercise_musclegroup, "
              "target_set_nr, target_reps_nr, exercise_id, workout_description, last_weight, superset, "
              "last_breaktimer FROM WORKOUT"),
        "Mike's Plan|Run|3|NO|Cardio|2|20 min.|10002|Easy's||NO|60");
    // 10001 is listed in both Exercises70.csv and ExercisesVelde.csv, and this one call is
    // expected to leave two WORKOUT rows for it.
    parser_.insertWorkoutwithExerciseID("10001", "4", "3", "10", "Mike's Plan", "", "NO", "");
    EXPECT_THAT(rows("SELECT target_reps_nr FROM WORKOUT WHERE exercise_id = '10001'"),
                ElementsAre("10 reps.", "10 reps."));
}

TEST_F(RZCSVParserTest, AQuoteInTheUnitWordOrAnyGivenValueKeepsTheWorkoutRow) {
    // UI.json replaces the unit words with ones holding a quote, so the reps text becomes "10
    // rep's", and a Cardio row's becomes "20 min'n".
    writeFile(resources_ / "strings" / "en" / "UI.json", R"({"Reps": "rep's", "Min": "min'n"})");
    platform::Bundle::main().reloadStringTables();
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001"), line("run", "Cardio", "10002"),
                                 line("row", "Back", "10'03")});
    struct Case {
        const char* id;
        const char* reps;
        const char* order;
        const char* breakTime;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"10001", "10", "1", "60", "Press|1|10 rep's|10001|60"},
        {"10002", "20", "2", "", "Run|2|20 min'n|10002|"},
        {"10'03", "8'", "3'", "9'0", "Row|3'|8' rep's|10'03|9'0"},
    };
    // Filled in insert order, to match the rows read back by workout_id.
    std::vector<std::string> expected;
    for (const auto& [id, reps, order, breakTime, stored] : cases) {
        parser_.insertWorkoutwithExerciseID(id, order, "3", reps, "Mike's Plan", "", "NO", breakTime);
        expected.emplace_back(stored);
    }
    EXPECT_EQ(rows("SELECT workout_exercise_name, order_nr, target_reps_nr, exercise_id, last_breaktimer "
                   "FROM WORKOUT ORDER BY workout_id"),
              expected);
}

TEST_F(RZCSVParserTest, PreparingWorkoutExercisesKeepsOneRowPerNumber) {
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001"), line("row", "Back", "10002")});
    useLanguage("de");
    parser_.insertBasicExercises();
    useLanguage("en");
    // The names were stored under German; preparing 10001 under English renames that row to Press
    // and adds no second row, while 10002, which was not asked for, stays Rudern.
    parser_.prepareExercisesForWorkoutWithIDS({"10001"});
    EXPECT_THAT(rows("SELECT name FROM EXERCISE ORDER BY id"), ElementsAre("Press", "Rudern"));
}

TEST_F(RZCSVParserTest, PassesInOneTransactionAreWrittenTogetherWhenItEnds) {
    writeCSV("Exercises70.csv", {line("press", "Shoulders", "10001"), line("row", "Back", "10002")});
    // Inside the work, the counts read through the test's own access see no rows in either table;
    // both appear once inOneTransaction returns, and 10002's workout row still takes the name Row
    // from the files.
    parser_.inOneTransaction([&] {
        parser_.prepareExercisesForWorkoutWithIDS({"10001"});
        parser_.insertWorkoutwithExerciseID("10001", "1", "3", "10", "Plan", "", "NO", "60");
        parser_.insertWorkoutwithExerciseID("10002", "2", "3", "10", "Plan", "", "NO", "60");
        EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "0");
        EXPECT_EQ(value("SELECT count(*) FROM WORKOUT"), "0");
    });
    EXPECT_THAT(rows("SELECT name FROM EXERCISE"), ElementsAre("Press"));
    EXPECT_THAT(rows("SELECT workout_exercise_name FROM WORKOUT ORDER BY order_nr"),
                ElementsAre("Press", "Row"));
}

}  // namespace
