#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "app/LaunchedApplication.h"
#include "catalog/CatalogueTestSupport.h"
#include "core/AtStatement.h"
#include "core/KVDefaults.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "support/SmallFileSystem.h"

namespace {

// A built-in workout and the way it is installed: the sample workout by the ladder's step 32 when
// an installation at DBversion 30 is upgraded, the others by their URL command.
struct WorkoutCase {
    const char* name;
    const char* workout;
    const char* firstExerciseID;
    const char* command;  // none: the ladder's
};

// How a try runs out of room: the disk has that many bytes free as it begins, or none from the
// moment the workout's first exercise row is written, after its workout row and separators.
struct NoRoom {
    std::size_t freeBytes;
    bool fillsAtFirstExerciseRow = false;
};

// From no room at all to room for the whole workout, with the sizes between where the workout
// row and separators fit and its exercise rows do not. Few enough that the watch's record of what
// it received (WatchPeer::kReceivedLimit) keeps every try's statements.
std::vector<NoRoom> noRoomCases() {
    std::vector<NoRoom> cases;
    for (const std::size_t kilobytes : {0, 16, 32, 48, 56, 64, 96, 128}) {
        cases.push_back({kilobytes << 10});
    }
    cases.push_back({16 << 20, true});
    return cases;
}

class WholeCatalogueWorkoutTest : public LaunchedApplication,
                                  public ::testing::WithParamInterface<WorkoutCase> {
protected:
    // A start that upgrades from DBversion 30, or the command, as the case has it.
    void install() {
        if (GetParam().command) {
            openURL(std::string("kelvarovelde://") + GetParam().command);
        } else {
            platform::UserDefaults::resetAll();
            launch();
        }
    }

    // The workout's rows as written, every column but the row's number.
    std::vector<std::string> workoutRows() const {
        return rows(
            "SELECT workout_name, workout_exercise_name, order_nr, is_separator, exercise_musclegroup, "
            "target_set_nr, target_reps_nr, exercise_id, workout_description, last_weight, last_reps, "
            "last_note, superset, last_breaktimer FROM WORKOUT WHERE workout_name = '" +
            std::string(GetParam().workout) + "' ORDER BY workout_id");
    }

    // Removes the workout; the ladder's case goes back to DBversion 30.
    void removeWorkout() {
        execute("DELETE FROM WORKOUT WHERE workout_name = '" + std::string(GetParam().workout) + "'");
        if (!GetParam().command) {
            KVDefaults::standard().setInteger("DBversion", 30);
            ASSERT_TRUE(KVDefaults::standard().synchronize());
        }
    }

    // The statements about the workout that the watch received so far, from the given one on.
    static std::vector<std::string> sentAboutTheWorkout(std::size_t from = 0) {
        std::vector<std::string> sent;
        for (auto& statement : watchStatementsReceived()) {
            if (statement.find(std::string("'") + GetParam().workout + "'") != std::string::npos) {
                sent.push_back(std::move(statement));
            }
        }
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(std::min(from, sent.size())));
        return sent;
    }
};

// A try that runs out of room leaves the workout out or whole, and tells the watch nothing of a
// workout it left out; the next try with room writes it whole, as a try that never lacked room
// does, and the watch is told what such a try tells it, once.
TEST_P(WholeCatalogueWorkoutTest, ATryWithoutRoomLeavesNoPartOfTheWorkoutAndTheNextTryWritesItWhole) {
    SmallFileSystem disk(dataDirectory(), 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    // The health database stands in for the system's, which lives elsewhere: it has its room.
    platform::HealthStoreDatabase::shared();
    launch();
    removeWorkout();
    const auto sentEarlier = sentAboutTheWorkout().size();
    install();
    const auto whole = workoutRows();
    ASSERT_FALSE(whole.empty());
    const auto sentForWhole = sentAboutTheWorkout(sentEarlier);
    ASSERT_FALSE(sentForWhole.empty());

    for (const auto& noRoom : noRoomCases()) {
        SCOPED_TRACE(noRoom.fillsAtFirstExerciseRow ? "the disk fills at the first exercise row"
                                                    : std::to_string(noRoom.freeBytes) + " bytes free");
        removeWorkout();
        const auto sentBefore = sentAboutTheWorkout().size();
        disk.leaveFree(noRoom.freeBytes);
        {
            const AtStatement fills({"INTO WORKOUT", std::string("'") + GetParam().firstExerciseID + "'"},
                                    [&disk, &noRoom] {
                                        if (noRoom.fillsAtFirstExerciseRow) {
                                            disk.leaveFree(0);
                                        }
                                    });
            install();
            EXPECT_TRUE(!noRoom.fillsAtFirstExerciseRow || fills.happened());
        }
        const auto written = workoutRows();
        EXPECT_TRUE(written.empty() || written == whole)
            << written.size() << " of " << whole.size() << " rows";
        if (written.empty()) {
            EXPECT_EQ(sentAboutTheWorkout().size(), sentBefore);
        }

        disk.freeSpace();
        install();
        const auto rewritten = workoutRows();
        EXPECT_TRUE(rewritten == whole) << rewritten.size() << " of " << whole.size() << " rows";
        EXPECT_EQ(sentAboutTheWorkout(sentBefore), sentForWhole);
    }
    ASSERT_LT(platform::WatchSession::defaultSession().peer().state().received.size(),
              platform::WatchPeer::kReceivedLimit);
}

INSTANTIATE_TEST_SUITE_P(
    Workouts, WholeCatalogueWorkoutTest,
    ::testing::Values(WorkoutCase{"SampleWorkoutOfTheLadder", "2-Day Split for Women", "1000106", nullptr},
                      WorkoutCase{"BellyFatCommand", "Belly Fat Burner at Home", "1000217", "bellyfat"},
                      WorkoutCase{"FourDaySplitAtHomeCommand", "4-Day Split at Home", "100044",
                                  "insert4daysplithome"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
