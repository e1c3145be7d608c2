#include "logging/WorkoutTimerControls.h"

#include <gtest/gtest.h>

#include <future>

#include "core/KVDefaults.h"
#include "platform/foundation/Clock.h"
#include "platform/services/HealthQuantity.h"
#include "platform/services/HealthStore.h"
#include "platform/services/HealthWorkout.h"
#include "support/CoreTestSupport.h"

namespace {

constexpr platform::Date kNow{1'700'000'000};

// The training's end as the watch reports it: the values the watch stored, as far as it stored them.
class WatchEndedTrainingTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        platform::Clock::useVirtualTime(kNow);
        platform::HealthStore::setHealthDataAvailable(true);
        for (const auto& type : {platform::HealthObjectType::workoutType(),
                                 platform::HealthObjectType::quantityTypeForIdentifier(
                                     platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned)}) {
            platform::HealthStore::setAuthorizationStatus(
                type, platform::HealthAuthorizationStatus::SharingAuthorized);
        }
        KVDefaults::group().setBool("settingCalories", true);
    }
    void TearDown() override {
        platform::Clock::useRealTime();
        DatabaseTest::TearDown();
    }

    // Every workout in the health store, once the store's queue has done what was asked of it.
    static std::vector<std::shared_ptr<platform::HealthWorkout>> savedWorkouts() {
        std::promise<void> done;
        auto marker = platform::HealthWorkout::workoutWithActivityType(
            platform::HealthWorkoutActivityType::TraditionalStrengthTraining, kNow, kNow, 0, std::nullopt,
            std::nullopt, {});
        platform::HealthStore().deleteObject(marker, [&done](bool, auto) { done.set_value(); });
        done.get_future().wait();
        std::vector<std::shared_ptr<platform::HealthWorkout>> workouts;
        for (const auto& object :
             platform::HealthStore::allObjects(platform::HealthObjectType::workoutType())) {
            workouts.push_back(std::dynamic_pointer_cast<platform::HealthWorkout>(object));
        }
        return workouts;
    }
};

TEST_F(WatchEndedTrainingTest, TheStartComesFromTheWatchElseFromTheStoredKey) {
    const platform::Date watchStart = kNow.addingSeconds(-900);
    const platform::Date storedStart = kNow.addingSeconds(-600);
    struct Case {
        const char* name;
        std::optional<platform::Date> inMessage;
        std::optional<platform::Date> stored;
        std::optional<platform::Date> expectedStart;
    };
    const std::vector<Case> cases = {
        {"the watch's start", watchStart, storedStart, watchStart},
        {"no start from the watch: the stored one", std::nullopt, storedStart, storedStart},
        {"no start anywhere: no workout", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto& group = KVDefaults::group();
        if (testCase.stored) {
            group.setObject("WKworkoutTimerStartDate", platform::Value(*testCase.stored));
        } else {
            group.removeObjectForKey("WKworkoutTimerStartDate");
        }
        group.setDouble("WKworkoutCaloriesDouble", 40);
        platform::Dictionary fromWatch{{"WKworkoutCaloriesDouble", platform::Value(120.0)}};
        if (testCase.inMessage) {
            fromWatch["WKworkoutTimerStartDate"] = platform::Value(*testCase.inMessage);
        }

        WorkoutTimerControls::workoutTimerStopped(fromWatch, "Push");

        const auto workouts = savedWorkouts();
        EXPECT_FALSE(group.dateForKey("WKworkoutTimerStartDate"));
        EXPECT_FALSE(group.boolForKey("WKworkoutTimerRunning"));
        if (!testCase.expectedStart) {
            EXPECT_TRUE(workouts.empty());
            continue;
        }
        ASSERT_EQ(workouts.size(), 1u);
        ASSERT_TRUE(workouts[0]);
        EXPECT_EQ(workouts[0]->startDate(), *testCase.expectedStart);
        EXPECT_EQ(workouts[0]->endDate(), kNow);
        EXPECT_EQ(workouts[0]->totalEnergyBurned()->doubleValueForUnit(platform::HealthUnit::kilocalorie()),
                  120);
        platform::HealthStore().deleteObject(workouts[0], {});
    }
}

}  // namespace
