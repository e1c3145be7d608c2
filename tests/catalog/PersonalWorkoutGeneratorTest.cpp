/*
 * Tests the personal workout generator piece by piece and as a whole run. The pieces are the
 * exercise pools per muscle group and place, the three picks taken around each pool's drawn index,
 * the set and repetition targets from level and goal, and the day plans that list rows with fixed
 * order numbers. A full run goes through the catalogue manager. It reads the answers from standard
 * defaults, keeps a counter and a 24-entry record per workout in the keychain, and writes WORKOUT
 * and EXERCISE rows and watch statements. The last tests make a read fail or the disk fill up, and
 * check that nothing partial is stored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "catalog/CatalogueTestSupport.h"
#include "catalog/KVCatalogManager.h"
#include "catalog/KVPersonalWorkoutDayPlans.h"
#include "catalog/KVPersonalWorkoutPicks.h"
#include "catalog/KVPersonalWorkoutPools.h"
#include "catalog/KVPersonalWorkoutTargets.h"
#include "core/FailingColumnRead.h"
#include "core/KVDefaults.h"
#include "generator/GeneratorTestSupport.h"
#include "generator/TQKeychain.h"
#include "support/CoreTestSupport.h"
#include "support/SmallFileSystem.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Pools = KVPersonalWorkoutPools;
using Plans = KVPersonalWorkoutDayPlans;

class PersonalWorkoutGeneratorTest : public CatalogueTest {
protected:
    // The keychain folder lives under the base fixture's data directory, so it can only be set
    // after the base SetUp. It is cleared before the base TearDown, so no record outlives the
    // test.
    void SetUp() override {
        CatalogueTest::SetUp();
        platform::Keychain::setFolder(dataDirectory() / "keychain");
    }
    void TearDown() override {
        platform::Keychain::setFolder({});
        CatalogueTest::TearDown();
    }

    // Writes one value per key of `kAnswerKeys`, in that key order; callers pass exactly one value
    // per key.
    static void answer(std::initializer_list<std::int64_t> answers) {
        auto value = answers.begin();
        for (const char* key : kAnswerKeys) {
            KVDefaults::standard().setInteger(key, *value++);
        }
    }
    // A fresh generation, not a restore, with zero and empty arguments for the rest.
    static void generate() {
        KVCatalogManager::sharedManager().personalWorkoutIsRestoring(false, 0, false, {});
    }
    // The stored record for workout number `number`, or empty when none is stored. As checked
    // below, entry 0 is the name, 1 the description, 2 to 7 the six answers and 8 to 23 the
    // sixteen drawn indices.
    static std::vector<std::string> record(int number) {
        return TQKeychain()
            .stringArrayForKey("Workout-" + std::to_string(number))
            .value_or(std::vector<std::string>{});
    }
};

// Joins the order numbers with commas and no trailing separator, e.g. rows with orders 0, 1 and 3
// give "0,1,3".
std::string orders(const std::vector<Plans::Row>& rows) {
    std::string text;
    for (const auto& row : rows) {
        text += (text.empty() ? "" : ",") + std::to_string(row.order);
    }
    return text;
}

// The pools read their names from the resources' string tables.
using PersonalWorkoutPoolsTest = PersonalWorkoutGeneratorTest;

TEST_F(PersonalWorkoutPoolsTest, PoolsHoldTheirEntriesInOrder) {
    const Pools pools;
    // One expected size for each of the 16 pools, indexed like `poolIndex`.
    const std::vector<std::size_t> sizes = {19, 27, 37, 8, 30, 19, 22, 17, 37, 8, 31, 18, 38, 29, 6, 2};
    for (int pool = 0; pool < Pools::kPoolCount; ++pool) {
        EXPECT_EQ(pools.sizeOfPool(pool), sizes[pool]) << pool;
    }
    // The gym's first biceps entry must equal the third Home biceps entry in every field, so one
    // exercise can sit in both pools.
    const auto& bicepsCurl = pools.descriptor(Pools::poolIndex(Pools::Biceps, Pools::FitnessStudio), 0);
    EXPECT_EQ(bicepsCurl.exerciseID(), "100011");
    for (std::size_t field = 0; field < ExerciseDescriptor::kFieldCount; ++field) {
        EXPECT_EQ(bicepsCurl.field(field),
                  pools.descriptor(Pools::poolIndex(Pools::Biceps, Pools::Home), 2).field(field));
    }
    // Entries 21 and 35 of the gym leg pool share a name but differ in id and field 3.
    const int legs = Pools::poolIndex(Pools::Legs, Pools::FitnessStudio);
    EXPECT_EQ(pools.descriptor(legs, 21).exerciseID(), "100060");
    EXPECT_EQ(pools.descriptor(legs, 21).field(3), "Gastrocnemius");
    EXPECT_EQ(pools.descriptor(legs, 35).exerciseID(), "1000230");
    EXPECT_EQ(pools.descriptor(legs, 35).field(3), "Gluteus Maximus");
    EXPECT_EQ(pools.descriptor(legs, 35).name(), pools.descriptor(legs, 21).name());
    EXPECT_EQ(pools.descriptor(Pools::poolIndex(Pools::Back, Pools::FitnessStudio), 30).musclegroup(),
              "Legs");

    const auto& bent = pools.descriptor(Pools::poolIndex(Pools::Shoulders, Pools::Home), 7);
    EXPECT_THAT(std::vector<std::string>({bent.field(4), bent.field(5), bent.field(6), bent.field(8)}),
                ElementsAre("Bent Over Rear-Delt-Row-With-Head-On-Bench",
                            "Bent Over Rear-Delt-Row-With-Head-On-Bench", "video", "skill"));
    EXPECT_EQ(pools.descriptor(Pools::poolIndex(Pools::Cardio, Pools::Home), 0).name(), "Running");
    EXPECT_FALSE(pools.descriptor(Pools::poolIndex(Pools::Cardio, Pools::Home), 0).field(7).empty());
    // The first six gym cardio entries have an empty field 7, unlike the first Home cardio entry.
    for (std::size_t index = 0; index < 6; ++index) {
        EXPECT_EQ(pools.descriptor(Pools::poolIndex(Pools::Cardio, Pools::FitnessStudio), index).field(7),
                  "");
    }
}

// With a pool of 8, a drawn index takes the next two while two entries follow it, otherwise the
// two before it: 5 gives 5, 6, 7, but 6 gives 6, 5, 4.
TEST(PersonalWorkoutPicksTest, NeighboursFollowTheDrawnIndexWhileTwoEntriesFollowIt) {
    const std::vector<std::pair<std::size_t, std::array<std::size_t, 3>>> cases = {
        {5, {5, 6, 7}}, {6, {6, 5, 4}}, {7, {7, 6, 5}}, {0, {0, 1, 2}}};
    for (const auto& [drawn, picks] : cases) {
        EXPECT_EQ(KVPersonalWorkoutPicks::pickIndices(drawn, 8), picks) << drawn;
    }
    const Pools pools;
    // All other pools draw 0; only Home cardio draws 1.
    KVPersonalWorkoutPicks::DrawnIndices indices{};
    indices[Pools::poolIndex(Pools::Cardio, Pools::Home)] = 1;
    const KVPersonalWorkoutPicks picks(pools, indices);
    EXPECT_EQ(picks.allPicks().size(), 44u);
    EXPECT_EQ(picks.pick(Pools::poolIndex(Pools::Cardio, Pools::Home), 1).exerciseID(), "1000279");
}

TEST(PersonalWorkoutTargetsTest, SetsAndRepetitionsFollowLevelAndGoal) {
    struct Case {
        std::int64_t level, goal;
        std::vector<std::string> values;
    };
    // Each row lists muscle sets and reps, abdominal sets and reps, then cardio sets and minutes.
    const std::vector<Case> cases = {
        {0, 0, {"3", "15 reps.", "1", "10 reps.", "1", "30 Min."}},
        {1, 1, {"3", "10 reps.", "2", "15 reps.", "1", "45 Min."}},
        {2, 2, {"4", "5 reps.", "2", "20 reps.", "1", "60 Min."}},
    };
    for (const auto& c : cases) {
        const auto t = KVPersonalWorkoutTargets::forAnswers(c.level, c.goal);
        EXPECT_THAT(std::vector<std::string>({t.muscleSets, t.muscleReps, t.abdominalSets, t.abdominalReps,
                                              t.cardioSets, t.cardioMinutes}),
                    ElementsAreArray(c.values))
            << c.level << "/" << c.goal;
    }
}

TEST(PersonalWorkoutDayPlansTest, EachPlanWritesItsRowsWithFixedOrderNumbers) {
    struct Case {
        std::int64_t frequency, goal, place;
        std::size_t beginnerRows, advancedRows;
        const char* beginnerOrders;
    };
    // Columns are frequency, goal and place, the row count at level 0 and at levels 1 and 2, and
    // the level-0 order numbers. Frequencies 4 and -1 give no rows.
    const std::vector<Case> cases = {
        {0, 0, 0, 12, 17, "0,1,3,5,6,7,8,9,11,13,15,16"},
        {0, 2, 1, 12, 17, "0,1,3,5,6,7,8,9,11,13,15,16"},
        {1, 0, 0, 12, 18, "0,1,3,5,7,9,10,16,17,19,21,23"},
        {1, 1, 0, 14, 23, "0,1,2,4,6,9,10,11,13,16,17,18,20,22"},
        {2, 0, 1, 18, 18, "0,1,2,3,4,5,7,9,10,16,17,18,19,20,21,22,25,26"},
        {2, 1, 0, 25, 29, "0,1,2,3,5,6,7,9,10,11,12,14,15,16,17,18,19,21,22,25,26,27,28,30,31"},
        {2, 2, 1, 25, 25, "0,1,2,3,5,6,7,9,10,11,12,14,15,16,17,18,19,21,22,25,26,27,28,30,31"},
        {3, 0, 0, 25, 25, "0,1,2,3,4,5,6,7,8,15,16,17,18,19,20,21,23,24,30,31,32,33,34,35,36"},
        {3, 1, 0, 19, 26, "0,2,3,4,5,7,9,10,11,15,17,18,19,23,25,26,27,30,31"},
        {4, 0, 0, 0, 0, ""},
        {-1, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const auto beginner = Plans::rows(c.frequency, c.goal, c.place, 0);
        EXPECT_EQ(beginner.size(), c.beginnerRows) << c.frequency << "/" << c.goal << "/" << c.place;
        EXPECT_EQ(orders(beginner), c.beginnerOrders) << c.frequency << "/" << c.goal << "/" << c.place;
        // Both higher levels must give the same count.
        for (std::int64_t level : {1, 2}) {
            EXPECT_EQ(Plans::rows(c.frequency, c.goal, c.place, level).size(), c.advancedRows)
                << c.frequency << "/" << c.goal << "/" << c.place << " level " << level;
        }
    }
}

TEST(PersonalWorkoutDayPlansTest, RowsTakeThePoolOfTheChosenPlaceUnlessTheyNameOne) {
    // Three days for losing weight at the gym: the first abdominal row of Monday comes from the
    // pool for Home, the second from the pool for the gym.
    const auto rows = Plans::rows(1, 0, 0, 1);
    ASSERT_EQ(rows[6].order, 7);
    EXPECT_EQ(rows[6].pool(0), Pools::poolIndex(Pools::Abdominals, Pools::Home));
    EXPECT_EQ(rows[7].pool(0), Pools::poolIndex(Pools::Abdominals, Pools::FitnessStudio));
    EXPECT_EQ(rows[7].pool(1), Pools::poolIndex(Pools::Abdominals, Pools::Home));
    EXPECT_EQ(rows[7].pool(5), Pools::poolIndex(Pools::Abdominals, Pools::Home));
    // Four days at home for other goals: the main muscles carry four sets.
    const auto home = Plans::rows(2, 2, 1, 0);
    // The sets text comes from the plan row together with the targets for level 0 and goal 2.
    EXPECT_EQ(Plans::text(home[1].sets, KVPersonalWorkoutTargets::forAnswers(0, 2)), "4");
    // Four days for losing weight: biceps two sets, abdominals one, repetitions by level.
    const auto fourDays = Plans::rows(2, 0, 0, 2);
    const auto targets = KVPersonalWorkoutTargets::forAnswers(2, 0);
    EXPECT_EQ(Plans::text(fourDays[5].sets, targets), "2");
    EXPECT_EQ(Plans::text(fourDays[6].sets, targets), "1");
    EXPECT_EQ(Plans::text(fourDays[6].reps, targets), "20 reps.");
}

TEST_F(PersonalWorkoutGeneratorTest, ARunStoresItsRecordWritesExercisesAndDaysAndClearsTheAnswers) {
    // Six answers, one per key, in key order.
    answer({1, 2, 1, 2, 1, 2});
    {
        // One number per pool: pool p draws p + 100 modulo its size.
        std::deque<std::uint32_t> numbers;
        for (std::uint32_t pool = 0; pool < 16; ++pool) {
            numbers.push_back(pool + 100);
        }
        ScriptedRandom random(numbers);
        generate();
    }
    EXPECT_EQ(TQKeychain().stringForKey("PWcount"), "1");
    const auto stored = record(1);
    // A full record: name, description, six answers and sixteen drawn indices.
    ASSERT_EQ(stored.size(), 24u);
    EXPECT_THAT(std::vector<std::string>(stored.begin() + 2, stored.begin() + 8),
                ElementsAre("1", "2", "1", "2", "1", "2"));
    const Pools pools;
    KVPersonalWorkoutPicks::DrawnIndices drawn{};
    for (int pool = 0; pool < 16; ++pool) {
        // E.g. pool 0 holds 19 entries, so 100 modulo 19 draws index 5.
        drawn[pool] = (pool + 100) % pools.sizeOfPool(pool);
        EXPECT_EQ(stored[8 + pool], std::to_string(drawn[pool])) << pool;
    }
    std::set<std::string> pickedNames;
    for (const auto* pick : KVPersonalWorkoutPicks(pools, drawn).allPicks()) {
        pickedNames.insert(pick->name());
    }
    // The workout's own row has no exercise name, order 0 and the stored description.
    EXPECT_EQ(
        value(
            "SELECT order_nr || '|' || workout_description FROM WORKOUT WHERE workout_exercise_name IS NULL"),
        "0|" + stored[1]);
    // One workout row plus 25 plan rows.
    EXPECT_EQ(workoutRows(stored[0]), 1 + 25);
    // Four separator rows carry the placeholder group and id, no set count and a break timer of
    // 90.
    EXPECT_EQ(count("SELECT count(*) FROM WORKOUT WHERE is_separator = 'YES' AND exercise_musclegroup = "
                    "'musclegroup' AND exercise_id = 'id' AND target_set_nr = '' AND last_breaktimer = '90'"),
              4);
    EXPECT_EQ(count("SELECT count(*) FROM WORKOUT WHERE target_set_nr = '4' AND target_reps_nr = '5 reps.'"),
              12);
    EXPECT_EQ(count("SELECT count(*) FROM WORKOUT WHERE workout_exercise_name = 'Monday' AND order_nr = '0'"),
              1);
    // Picks that share a name add only one EXERCISE row.
    EXPECT_EQ(count("SELECT count(*) FROM EXERCISE"), static_cast<int>(pickedNames.size()));
    const auto sent = watchStatements();
    // The expected count is the 44 picks plus the 25 plan rows; the last statement carries the
    // workout changes.
    EXPECT_EQ(sent.size(), 44u + 25u);
    EXPECT_EQ(sent.back().substr(0, 19), "iOSworkoutChanges: ");
    // The answers are removed once the run has stored its workout.
    for (const char* key : kAnswerKeys) {
        EXPECT_FALSE(KVDefaults::standard().objectForKey(key)) << key;
    }
    EXPECT_NE(stored[1].find("\n\nNotes:\n"), std::string::npos);
}

TEST_F(PersonalWorkoutGeneratorTest, WithoutAnswersTheFirstReplyOfEachQuestionCountsAndNamesNeverRepeat) {
    // With no answers stored, every question counts as its first reply, giving 12 plan rows per
    // run.
    generate();
    generate();
    EXPECT_EQ(TQKeychain().stringForKey("PWcount"), "2");
    const auto first = record(1);
    const auto second = record(2);
    ASSERT_EQ(second.size(), 24u);
    // The second run finds the first name taken and appends " 2".
    EXPECT_EQ(second[0], first[0] + " 2") << "both runs share date and time";
    EXPECT_EQ(workoutRows(first[0]), 1 + 12);
    EXPECT_EQ(workoutRows(second[0]), 1 + 12);
    // Level 0 and goal 0 give 3 sets of 15 reps, which six rows of each of the two workouts carry.
    EXPECT_EQ(count("SELECT count(*) FROM WORKOUT WHERE target_reps_nr = '15 reps.' AND target_set_nr = '3'"),
              2 * 6);
    EXPECT_NE(first[1].find("16-20"), std::string::npos) << first[1];
}

TEST_F(PersonalWorkoutGeneratorTest, AnUnreadableCounterStartsAgainAtOneAndAUserExerciseKeepsItsRow) {
    // A counter that is not a number restarts the count, so this run is stored as workout 1.
    TQKeychain().setString("many", "PWcount");
    const Pools pools;
    const auto& picked = pools.descriptor(0, 0);
    execute("INSERT INTO EXERCISE (name, musclegroup, description, id) VALUES ('" + picked.name() +
            "', 'Chest', 'mine', 'id')");
    // An empty script makes each pool yield its first entry, so pool 0 picks the entry whose name
    // was just given to a user exercise.
    ScriptedRandom firstEntries({});
    generate();
    EXPECT_EQ(TQKeychain().stringForKey("PWcount"), "1");
    EXPECT_EQ(record(1).size(), 24u);
    EXPECT_EQ(value("SELECT musclegroup || '|' || description || '|' || id FROM EXERCISE WHERE name = '" +
                    picked.name() + "'"),
              "Chest|mine|id");
}

// Whether a name is free cannot be read (a read fails while writes go through): no workout is made
// that could join its rows to a stored one of the name. The counter and the answers stay for the
// next run, which takes the next free name.
TEST_F(PersonalWorkoutGeneratorTest, NoWorkoutIsMadeWhileTheFreeNamesCannotBeRead) {
    // A first workout exists, so the name the failing run would look up is already taken.
    generate();
    const auto stored = rows("SELECT * FROM WORKOUT ORDER BY workout_id");
    answer({1, 2, 1, 2, 1, 2});
    {
        // Reads of `workout_name` fail only while `failing` is in scope.
        const FailingColumnRead failing(databaseFile(), "WORKOUT", "workout_name");
        ASSERT_TRUE(failing.isActive());
        generate();
    }
    EXPECT_EQ(rows("SELECT * FROM WORKOUT ORDER BY workout_id"), stored);
    EXPECT_EQ(TQKeychain().stringForKey("PWcount"), "1");
    EXPECT_TRUE(record(2).empty());
    for (const char* key : kAnswerKeys) {
        EXPECT_TRUE(KVDefaults::standard().objectForKey(key)) << key;
    }
    // With reads working again, the run finds the first name taken and stores the second workout
    // under it plus " 2".
    generate();
    EXPECT_EQ(record(2).at(0), record(1).at(0) + " 2");
}

// A run on a disk without room for the whole workout stores none of it and tells the watch nothing:
// the person is told, the counter and the answers stay. The next run with room stores it whole.
TEST_F(PersonalWorkoutGeneratorTest, ARunWithoutRoomStoresNoPartOfTheWorkoutAndTheNextRunStoresItWhole) {
    const auto folder = databaseFile().parent_path();
    const auto kept = dataDirectory() / "kept";
    // Mounting the small file system over the folder hides its files, so they are copied out first
    // and copied back onto the mount.
    std::filesystem::copy(folder, kept, std::filesystem::copy_options::recursive);
    // A 16 MiB (16 << 20 bytes) file system.
    SmallFileSystem disk(folder, 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    std::filesystem::copy(kept, folder, std::filesystem::copy_options::recursive);
    const std::string rowsPerWorkout = "SELECT count(*) FROM WORKOUT GROUP BY workout_name";
    int made = 0;
    // Free space grows from none to 64 KB; each step either stores a whole workout or none of it.
    for (const std::size_t kilobytes : {0, 4, 8, 12, 16, 20, 24, 32, 48, 64}) {
        SCOPED_TRACE(std::to_string(kilobytes) + " KB free");
        answer({1, 2, 1, 2, 1, 2});
        const auto sentBefore = watchStatements().size();
        // Kilobytes shifted by 10, e.g. 4 gives 4096 bytes.
        disk.leaveFree(kilobytes << 10);
        generate();
        disk.freeSpace();
        // The next record number is `made` + 1, whether or not earlier steps needed a second run.
        const bool stored = record(made + 1).size() == 24u;
        EXPECT_EQ(count("SELECT count(DISTINCT workout_name) FROM WORKOUT"), made + (stored ? 1 : 0));
        EXPECT_THAT(rows(rowsPerWorkout), Each(std::to_string(1 + 25)));
        if (!stored) {
            EXPECT_EQ(watchStatements().size(), sentBefore);
            EXPECT_TRUE(KVDefaults::standard().objectForKey(kAnswerKeys[0]));
            // With the space freed, a second run uses the answers that were kept and must store
            // the workout.
            generate();
            ASSERT_EQ(record(made + 1).size(), 24u);
        }
        ++made;
        EXPECT_THAT(rows(rowsPerWorkout), Each(std::to_string(1 + 25)));
        // Each step adds exactly one workout of 26 rows.
        EXPECT_EQ(count("SELECT count(*) FROM WORKOUT"), made * (1 + 25));
    }
}

}  // namespace
