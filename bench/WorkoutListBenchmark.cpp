// A workout of 200 rows (every tenth a header): opening it from the workouts list, a move of a
// row and a superset toggle, each measured as EventDispatcher::apply with the new tree.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "BenchInstallation.h"
#include "core/KVDatabase.h"
#include "platform/services/HealthStore.h"
#include "workouts/WorkoutExerciseListViewController.h"
#include "workouts/WorkoutViewController.h"

namespace {

// The number of exercise rows written into the workout; each benchmark reports it as its "rows"
// counter.
constexpr int kRows = 200;

class WorkoutInstallation : public BenchInstallation {
public:
    // The constructor writes the rows, then sets the health permission answers, then opens the
    // window; it throws when the insert transaction did not succeed.
    WorkoutInstallation() : BenchInstallation("kelvaro-workout-bench") {
        auto& database = KVDatabase::defaultDatabase();
        database.open();
        const bool written = database.inTransaction([&] {
            bool succeeded = true;
            // The first row names the workout itself, with no exercise, at order 1.
            succeeded &= database.runQuery(
                "INSERT INTO WORKOUT (workout_name, order_nr, is_separator) VALUES ('Big', '1', 'NO')");
            for (int row = 0; row < kRows; ++row) {
                const bool header = row % 10 == 0;
                // Row r copies the muscle group of the r-th EXERCISE row (OFFSET r). Rows 0, 10,
                // 20 and so on are separators named "Day 0", "Day 1" and onward, while the others
                // take the exercise's name. When EXERCISE has fewer rows than kRows, the later
                // INSERT ... SELECT statements find no row to copy.
                succeeded &= database.runQuery(
                    "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator, "
                    "exercise_musclegroup, target_set_nr, target_reps_nr, last_weight, last_reps, last_note, "
                    "superset) SELECT 'Big', " +
                    (header ? "'Day " + std::to_string(row / 10) + "'" : std::string("name")) + ", '" +
                    std::to_string(row) + "', '" + (header ? "YES" : "NO") +
                    "', musclegroup, '3', '10', '', '', '', 'NO' FROM EXERCISE LIMIT 1 OFFSET " +
                    std::to_string(row));
            }
            // Any failing insert clears the accumulated flag, so the transaction reports failure.
            return succeeded;
        });
        if (!written) {
            throw std::runtime_error("The benchmark's rows were not written.");
        }
        database.close();
        // The person answered the health store's question before, so no permission alert covers the list.
        for (const auto& type : {platform::HealthObjectType::workoutType(),
                                 platform::HealthObjectType::quantityTypeForIdentifier(
                                     platform::HealthQuantityTypeIdentifier::ActiveEnergyBurned)}) {
            // Sharing denied for both types makes the question count as already answered.
            platform::HealthStore::setAuthorizationStatus(type,
                                                          platform::HealthAuthorizationStatus::SharingDenied);
        }
        openWindow();
    }
    std::shared_ptr<WorkoutExerciseListViewController> showWorkout() {
        auto list = std::make_shared<WorkoutExerciseListViewController>();
        list->setWorkoutName("Big");
        list->setTitle("Big");
        show(list, 1);
        return list;
    }
};

void openingTheWorkout(benchmark::State& state) {
    WorkoutInstallation installation;
    auto workouts = std::make_shared<WorkoutViewController>();
    installation.show(workouts, 1);
    for (auto _ : state) {
        // The tap that opens the workout is the timed step; a false result from timed ends the
        // benchmark.
        if (!installation.timed(tapOnRow(*workouts->tableView(), 1, 0), state)) {
            return;
        }
        // Going back, untimed, returns to the workouts list, so each iteration opens the workout
        // from the same state.
        installation.dispatcher().apply(platform::Event::of("back"));
    }
    state.counters["rows"] = kRows;
}

void movingARow(benchmark::State& state) {
    WorkoutInstallation installation;
    auto list = installation.showWorkout();
    list->startEeditingTable();
    for (auto _ : state) {
        // The cell is looked up again on each iteration because the move changes which cell sits
        // at that path; a missing cell sends the move with no view.
        auto cell = list->tableView->cellForRowAtIndexPath({0, 1});
        auto event =
            platform::Event::of("move", cell ? std::optional<platform::ViewId>(cell->id()) : std::nullopt);
        // Every iteration moves the row at index path {0, 1} to row 3 of section 0.
        event.toSection = 0;
        event.toRow = 3;
        if (!installation.timed(event, state)) {
            return;
        }
    }
    state.counters["rows"] = kRows;
}

void togglingASuperset(benchmark::State& state) {
    WorkoutInstallation installation;
    auto list = installation.showWorkout();
    // Superset entry is switched on before the loop, so each timed tap on the row toggles its
    // superset instead of opening it.
    list->startEnteringSupersets();
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*list->tableView, 0, 1), state)) {
            return;
        }
    }
    state.counters["rows"] = kRows;
}

BENCHMARK(openingTheWorkout)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(movingARow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(togglingASuperset)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
