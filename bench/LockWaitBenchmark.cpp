// How long three actions wait while another connection holds the database: saving a set, a move
// inside a workout and the end of a restore (what runs once "Restore success" has shown). Each
// runs once per kind of hold: a write transaction open elsewhere (argument 0), which lets readers
// in, and an exclusive one (argument 1), which shuts them out too. The program keeps its own busy
// timeout, so an iteration takes seconds: run by hand, build/bench/kelvaro_lock_wait_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "BenchInstallation.h"
#include "SetLoggingScreen.h"
#include "core/KVDatabase.h"
#include "core/SQLiteConnection.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/VXUnitTextField.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/HealthStore.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Button.h"
#include "settings/SettingsCloudBackup.h"
#include "settings/SettingsViewController.h"
#include "workouts/WorkoutExerciseListViewController.h"

namespace {

// Another connection's hold on the database while the object lives.
class OutsideHold {
public:
    OutsideHold(const std::filesystem::path& database, bool exclusive) {
        // Either a failed open or a failed BEGIN throws, so no iteration is timed without the hold
        // in place.
        if (!holder_.open(database) || !holder_.execute(exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE")) {
            throw std::runtime_error("The database could not be held.");
        }
    }
    // When the object leaves scope, its transaction is rolled back, which ends the hold at the end
    // of each iteration.
    ~OutsideHold() { holder_.runBestEffort("ROLLBACK"); }
    // Copying is deleted, so exactly one object owns each hold.
    OutsideHold(const OutsideHold&) = delete;
    OutsideHold& operator=(const OutsideHold&) = delete;

private:
    SQLiteConnection holder_;
};

class WorkoutInstallation : public BenchInstallation {
public:
    WorkoutInstallation() : BenchInstallation("kelvaro-lock-wait-bench") {
        auto& database = KVDatabase::defaultDatabase();
        database.open();
        // A 'Push' workout: a first row with a NULL exercise name, then Bench, Fly and Dip with
        // order_nr 0, 1 and 2.
        const bool written = database.runQuery(
            "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, "
            "exercise_musclegroup, exercise_id, superset) VALUES ('Push', NULL, '0', 'NO', '', '', 'NO'), "
            "('Push', 'Bench', '0', 'NO', 'Chest', '1', 'NO'), ('Push', 'Fly', '1', 'NO', 'Chest', '2', "
            "'NO'), "
            "('Push', 'Dip', '2', 'NO', 'Arms', '3', 'NO')");
        // The database is closed before the check, so a failed write does not leave the connection
        // open when the constructor throws.
        database.close();
        if (!written) {
            throw std::runtime_error("The benchmark's rows were not written.");
        }
        platform::HealthStore::setHealthDataAvailable(false);
        openWindow();
    }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void savingASet(benchmark::State& state) {
    WorkoutInstallation installation;
    auto screen = makePushSetLoggingScreen(false);
    installation.show(screen, 1);
    for (auto _ : state) {
        // Typing the reps is applied before the hold begins, so only the tap on the add button
        // waits on the lock.
        auto typing = platform::Event::of("text", screen->repsTextField->id());
        typing.text = "10";
        installation.dispatcher().apply(typing);
        // An argument of 1 asks for an exclusive hold. The hold lives until the end of the loop
        // body, covering the timed tap.
        const OutsideHold hold(KVDatabase::databasePath(), state.range(0) == 1);
        // The result is not checked here; a refused tap is still recorded as a skip by timed.
        installation.timed(platform::Event::of("tap", screen->addButton->id()), state);
    }
}

void movingARowInsideAWorkout(benchmark::State& state) {
    WorkoutInstallation installation;
    auto list = std::make_shared<WorkoutExerciseListViewController>();
    list->setWorkoutName("Push");
    installation.show(list, 1);
    // Editing mode is switched on once, before the loop, so every iteration only moves a row.
    list->startEeditingTable();
    for (auto _ : state) {
        const OutsideHold hold(KVDatabase::databasePath(), state.range(0) == 1);
        const auto start = std::chrono::steady_clock::now();
        // The row moves from index 0 to index 2 in section 0. The drained main loop is inside the
        // span, so work queued by the move counts too.
        list->tableView->userMoveRow({0, 0}, {0, 2});
        platform::RunLoop::main().runUntilIdle();
        state.SetIterationTime(secondsSince(start));
    }
}

void endingARestore(benchmark::State& state) {
    WorkoutInstallation installation;
    auto& drive = platform::CloudDrive::defaultDrive();
    drive.setAvailable(true);
    drive.setSignedIn(true);
    platform::Reachability::setReachable(true);
    const auto files = SettingsCloudBackup::files();
    // The benchmark is skipped when files is empty or when the call on it yields true.
    if (!files || SettingsCloudBackup::backup(*files)) {
        state.SkipWithError("No backup to restore.");
        return;
    }
    auto settings = std::make_shared<SettingsViewController>();
    installation.show(settings, 3);
    for (auto _ : state) {
        // The restore is started and the main loop drained before the hold is taken, so its
        // earlier steps are not blocked.
        settings->restoreFromIcloud();
        platform::RunLoop::main().runUntilIdle();
        const OutsideHold hold(KVDatabase::databasePath(), state.range(0) == 1);
        // Sleeping for the overlay's text duration is untimed; the runUntilIdle after it, which
        // runs the restore's final step under the hold, is what gets measured.
        std::this_thread::sleep_for(std::chrono::duration<double>(platform::ProgressOverlay::textDuration));
        const auto start = std::chrono::steady_clock::now();
        platform::RunLoop::main().runUntilIdle();
        state.SetIterationTime(secondsSince(start));
    }
}

// Iterations(1) runs each argument once, since a single iteration can take seconds of busy
// timeout.
BENCHMARK(savingASet)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(movingARowInsideAWorkout)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(endingARestore)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
