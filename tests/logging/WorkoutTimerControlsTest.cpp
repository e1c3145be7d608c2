/*
 * Checks what stopping the workout timer does. The training start and calories kept in the shared
 * defaults group become one saved health workout. The timer's keys are removed whether or not a
 * workout was saved. The clock is fixed at kNow so the saved end date can be compared exactly.
 */
#include "logging/WorkoutTimerControls.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/KVDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthQuantity.h"
#include "platform/services/HealthStore.h"
#include "support/CoreTestSupport.h"
#include "support/HealthTestSupport.h"

namespace {

constexpr platform::Date kNow{1'700'000'000};

class TrainingEndTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Virtual time, permission for health workouts and the calories setting are all in place
        // before any case runs.
        platform::Clock::useVirtualTime(kNow);
        allowHealthWorkouts();
        KVDefaults::group().setBool("settingCalories", true);
    }
    void TearDown() override {
        platform::Clock::useRealTime();
        DatabaseTest::TearDown();
    }
};

TEST_F(TrainingEndTest, TheStoredTrainingBecomesTheHealthWorkoutAndItsKeysAreCleared) {
    const platform::Date storedStart = kNow.addingSeconds(-600);
    struct Case {
        const char* name;
        std::optional<platform::Date> stored;
        const char* workoutName;
        const char* brand;
    };
    // The first two cases differ only in the workout name passed and the brand name expected on
    // the saved workout. Without a stored start, nothing is saved.
    const std::vector<Case> cases = {
        {"a workout's training", storedStart, "Push", "Push"},
        {"sets outside a workout", storedStart, "sommmmme workkkkkout", "Kelvaro"},
        {"no start stored: no workout", std::nullopt, "Push", nullptr},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto& group = KVDefaults::group();
        if (testCase.stored) {
            group.setObject("WKworkoutTimerStartDate", platform::Value(*testCase.stored));
        }
        // The 40 stored here should come back as the workout's energy in kilocalories.
        group.setDouble("WKworkoutCaloriesDouble", 40);

        WorkoutTimerControls::workoutTimerStopped(testCase.workoutName);

        const auto workouts = savedHealthWorkouts();
        EXPECT_FALSE(group.dateForKey("WKworkoutTimerStartDate"));
        EXPECT_FALSE(group.objectForKey("WKworkoutCaloriesDouble"));
        EXPECT_FALSE(group.boolForKey("WKworkoutTimerRunning"));
        if (!testCase.brand) {
            EXPECT_TRUE(workouts.empty());
            continue;
        }
        ASSERT_EQ(workouts.size(), 1u);
        ASSERT_TRUE(workouts[0]);
        EXPECT_EQ(workouts[0]->startDate(), *testCase.stored);
        EXPECT_EQ(workouts[0]->endDate(), kNow);
        EXPECT_EQ(workouts[0]->totalEnergyBurned()->doubleValueForUnit(platform::HealthUnit::kilocalorie()),
                  40);
        EXPECT_EQ(workouts[0]->metadata().at(platform::kHealthMetadataKeyWorkoutBrandName).stringValue(),
                  testCase.brand);
        // Deleting the workout keeps the next case's count of saved workouts at one or zero.
        platform::HealthStore().deleteObject(workouts[0], {});
    }
}

}  // namespace
