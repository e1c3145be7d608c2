/*
 * Checks the built-in exercise table and the workout factories against the resource files and the
 * string tables. everyInstallation lists each workout factory once, with a label used in failure
 * messages. workoutFileLines parses the three semicolon-separated exercise files into a multimap
 * keyed by the last field, so a test can count how often an id occurs. The tests compare each
 * table row with its file line and check that every id a factory names is in the table. They also
 * check that the texts the factories produce were looked up, not left as keys, first in English
 * and then after switching to German.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "catalog/CatalogueTestSupport.h"
#include "catalog/KVBuiltInExercises.h"
#include "catalog/KVCatalogWorkouts.h"

namespace {

using Factory = KVCatalogInstallation (*)();

// The list is a function-local static, so it is built once on first use and the returned reference
// stays valid for every test; the first member of each pair only labels failures.
const std::vector<std::pair<const char*, Factory>>& everyInstallation() {
    static const std::vector<std::pair<const char*, Factory>> all = {
        {"routine1", &KVCatalogWorkouts::routine1},
        {"routine2", &KVCatalogWorkouts::routine2},
        {"fatLoss", &KVCatalogWorkouts::fatLoss},
        {"fourDaySplitHome", &KVCatalogWorkouts::fourDaySplitHome},
        {"routineChest", &KVCatalogWorkouts::routineChest},
        {"routineBack", &KVCatalogWorkouts::routineBack},
        {"routineShoulders", &KVCatalogWorkouts::routineShoulders},
        {"routineLegs", &KVCatalogWorkouts::routineLegs},
        {"hst", &KVCatalogWorkouts::hst},
        {"beachBody", &KVCatalogWorkouts::beachBody},
        {"workout1", &KVCatalogWorkouts::workout1},
        {"threeDaySplitHome", &KVCatalogWorkouts::threeDaySplitHome},
        {"threeDaySplit", &KVCatalogWorkouts::threeDaySplit},
        {"bellyFat", &KVCatalogWorkouts::bellyFat},
        {"weightLossGym", &KVCatalogWorkouts::weightLossGym},
        {"demoWorkout", &KVCatalogWorkouts::demoWorkout},
        {"ninfaBopGym", &KVCatalogWorkouts::ninfaBopGym},
        {"ninfaGreatPosture", &KVCatalogWorkouts::ninfaGreatPosture},
        {"ninfaCoolGirl", &KVCatalogWorkouts::ninfaCoolGirl},
        {"ninfaFitWithDumbbels", &KVCatalogWorkouts::ninfaFitWithDumbbels},
        {"ninfaBackHome", &KVCatalogWorkouts::ninfaBackHome},
        {"ninfaBackGym", &KVCatalogWorkouts::ninfaBackGym},
        {"ninfaFatBurnerGym", &KVCatalogWorkouts::ninfaFatBurnerGym},
        {"ninfaLeanWaist", &KVCatalogWorkouts::ninfaLeanWaist},
        {"ninfaFatBurnerHome", &KVCatalogWorkouts::ninfaFatBurnerHome},
        {"ninfa3DaySplit", &KVCatalogWorkouts::ninfa3DaySplit},
    };
    return all;
}

using CsvLine = std::vector<std::string>;

// The lines of the three exercise files that the file-style workouts read, by id.
std::multimap<std::string, CsvLine> workoutFileLines() {
    std::multimap<std::string, CsvLine> lines;
    // Only these three files are read. A line that does not split into exactly ten fields is
    // reported as a failure and then skipped, so it cannot shift fields in the comparison.
    for (const char* file : {"Exercises70.csv", "ExercisesVelde.csv", "ExercisesVeldeNew.csv"}) {
        // A file that cannot be opened gives a failed stream: its getline calls fail at once, it
        // adds no lines, and its ids show up later as missing.
        std::ifstream stream(std::string(KELVARO_RESOURCES_DIR) + "/" + file);
        std::string line;
        // Discards the header line.
        std::getline(stream, line);
        while (std::getline(stream, line)) {
            CsvLine fields;
            std::stringstream fieldStream(line);
            // getline with ';' yields no trailing empty field, so a line ending in ';' gives one
            // field fewer and fails the size check below.
            for (std::string field; std::getline(fieldStream, field, ';');) {
                fields.push_back(field);
            }
            EXPECT_EQ(fields.size(), 10u) << file << ": " << line;
            if (fields.size() == 10) {
                // Keyed by field 9, the id. A multimap keeps duplicate ids, so the next test can
                // detect them with count instead of silently keeping one.
                lines.emplace(fields[9], fields);
            }
        }
    }
    return lines;
}

using CatalogueResourcesTest = CatalogueTest;

TEST(KVBuiltInExercisesTest, HoldsTheFourHundredAndNineExercisesOfTheNumbering) {
    const auto& rows = KVBuiltInExercises::rows();
    ASSERT_EQ(rows.size(), 409u);
    std::set<int> numbers;
    std::map<std::string, int> groups;
    for (const auto& row : rows) {
        // Ids are "1000" followed by the number, so number 125 gives "1000125" and number 3 gives
        // "10003".
        EXPECT_EQ(row.id, "1000" + std::to_string(row.number()));
        numbers.insert(row.number());
        ++groups[row.musclegroup];
    }
    EXPECT_EQ(numbers.size(), 409u);
    std::vector<int> absent;
    // The 27 numbers listed below are absent from 1 to 436, and 436 − 27 gives the 409 rows
    // asserted above.
    for (int number = 1; number <= 436; ++number) {
        if (!numbers.count(number)) {
            absent.push_back(number);
        }
    }
    EXPECT_THAT(absent,
                ::testing::ElementsAre(80, 105, 116, 120, 143, 162, 170, 176, 224, 257, 283, 284, 285, 286,
                                       287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299));
    // The group totals add up to the same 409: 51 + 130 + 46 + 57 + 43 + 57 + 12 + 13.
    EXPECT_EQ(groups, (std::map<std::string, int>{{"Abdominals", 51},
                                                  {"Arms", 130},
                                                  {"Back", 46},
                                                  {"Chest", 57},
                                                  {"Shoulders", 43},
                                                  {"Legs", 57},
                                                  {"Cardio", 12},
                                                  {"Stretch", 13}}));
    // The name key and the slug of one row differ. withID returns null for an id not in the table,
    // here "100080", which is built from the absent number 80.
    EXPECT_EQ(KVBuiltInExercises::withID("1000125")->nameKey(), "Dips-Triceps-VersionN");
    EXPECT_EQ(KVBuiltInExercises::withID("1000125")->slug, "Chest-Dips");
    EXPECT_EQ(KVBuiltInExercises::withID("100080"), nullptr);
}

// ASSERT_EQ inside the loop stops the test at the first id that is missing from the files or
// stands in more than one line.
TEST_F(CatalogueResourcesTest, EveryBuiltInIdStandsInExactlyOneFileLineThatAgreesWithTheTable) {
    const auto lines = workoutFileLines();
    for (const auto& row : KVBuiltInExercises::rows()) {
        ASSERT_EQ(lines.count(row.id), 1u) << row.id;
        const auto& fields = lines.find(row.id)->second;
        // The file line must match the row field by field. The slug fills both fields 4 and 5, and
        // fields 6 and 8 hold fixed words.
        EXPECT_THAT(fields, ::testing::ElementsAre(row.nameKey(), row.musclegroup, row.primaryMuscle,
                                                   row.secondaryMuscle, row.slug, row.slug, "video",
                                                   row.descriptionKey(), "skill", row.id));
    }
    for (const auto& [name, factory] : everyInstallation()) {
        // Each call of factory() builds a fresh installation, and every exercise id it names must
        // resolve in the built-in table.
        for (const auto& id : factory().exerciseIDs()) {
            EXPECT_TRUE(KVBuiltInExercises::withID(id)) << name << " names " << id;
        }
    }
}

TEST_F(CatalogueResourcesTest, EveryTextTheCatalogueLooksUpStandsInTheTablesNamesAlsoInGerman) {
    // A lowercase letter followed directly by an uppercase one, or the text WBlock, marks a key
    // that was shown as it stands instead of its text, such as "routine1ExtraName".
    const std::regex unresolvedKey("[a-z][A-Z]|WBlock");
    std::map<std::string, std::string> englishNames;
    for (const auto& [name, factory] : everyInstallation()) {
        for (const auto& workout : factory().workouts) {
            // The English names of each installation are concatenated and kept under its label, so
            // the German pass below can compare them.
            englishNames[name] += workout.name;
            EXPECT_FALSE(std::regex_search(workout.name + "\n" + workout.description, unresolvedKey))
                << name << ": " << workout.name << "\n"
                << workout.description;
            for (const auto& row : workout.rows) {
                EXPECT_FALSE(std::regex_search(row.header, unresolvedKey)) << name << ": " << row.header;
            }
        }
    }
    for (const auto& row : KVBuiltInExercises::rows()) {
        // LocalizedCatalogue returns its argument unchanged when the key has no entry, so
        // inequality proves that a text exists.
        EXPECT_NE(platform::LocalizedCatalogue(row.nameKey()), row.nameKey());
        EXPECT_NE(platform::LocalizedCatalogue(row.descriptionKey()), row.descriptionKey());
    }
    for (const char* key : {"SampleWorkoutName", "SampleWorkoutDescription", "preparation", "fast",
                            "moderate", "Beginner", "Advanced", "Professionals", "Superset"}) {
        // The "<missing>" default tells an absent key apart from a present one.
        EXPECT_NE(platform::Bundle::main().localizedString(key, "<missing>"), "<missing>") << key;
    }

    // useLanguage switches the system language and reloads the string tables, so the factories
    // called after it build German texts.
    useLanguage("de");
    for (const auto& [name, factory] : everyInstallation()) {
        std::string germanNames;
        for (const auto& workout : factory().workouts) {
            germanNames += workout.name;
        }
        // This only demands that the concatenated names differ somewhere, not that every single
        // name is translated.
        EXPECT_NE(germanNames, englishNames[name]) << name;
    }
    EXPECT_EQ(platform::LocalizedCatalogue("bench-pressN"), "Bankdrücken");
    EXPECT_EQ(platform::LocalizedCatalogue("SampleWorkoutName"), "Beispiel-Training");
}

}  // namespace
