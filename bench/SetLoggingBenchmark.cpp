// An exercise with 3,000 logged sets over five years: opening the set-logging screen, saving a
// set and a swipe to the next exercise, each measured with the new tree.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "BenchInstallation.h"
#include "SetLoggingScreen.h"
#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/VXUnitTextField.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/Button.h"

namespace {

constexpr int kSets = 3000;
constexpr int kSetsPerDay = 5;
// Five years of training days, one every three days.
constexpr double kDaysBetween = 3;

class HistoryInstallation : public BenchInstallation {
public:
    HistoryInstallation() : BenchInstallation("kelvaro-set-logging-bench") {
        auto& database = KVDatabase::defaultDatabase();
        database.open();
        const platform::DateFormatter formatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt());
        const auto today = KVStyle::currentDateWithOffset();
        const bool written = database.inTransaction([&] {
            bool succeeded = true;
            for (int set = 0; set < kSets; ++set) {
                const int day = set / kSetsPerDay + 1;
                const auto date = today.addingSeconds(-kDaysBetween * 86400 * day + set % kSetsPerDay * 120);
                succeeded &= database.runQuery(
                    "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date, "
                    "exercise_musclegroup, exercise_id, superset, workout_time, calories) VALUES ('Bench', "
                    "'Push', '" +
                    std::to_string(set % kSetsPerDay + 1) + "', '60', '10', '', '" +
                    formatter.stringFromDate(date) + "', 'Chest', '1', 'NO', '00:01:30', '8')");
            }
            return succeeded;
        });
        if (!written) {
            throw std::runtime_error("The benchmark's rows were not written.");
        }
        database.close();
        // The health question would cover the screen.
        platform::HealthStore::setHealthDataAvailable(false);
        openWindow();
    }
    std::shared_ptr<ExerciseAddLogViewController> makeScreen() { return makePushSetLoggingScreen(true); }
};

void openingTheScreen(benchmark::State& state) {
    HistoryInstallation installation;
    auto navigation = installation.show(installation.makeScreen(), 1);
    for (auto _ : state) {
        auto screen = installation.makeScreen();
        const auto start = std::chrono::steady_clock::now();
        navigation->pushViewController(screen, false);
        installation.dispatcher().snapshot();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        navigation->popViewController(false);
        installation.dispatcher().snapshot();
    }
    state.counters["sets"] = kSets;
}

void savingASet(benchmark::State& state) {
    HistoryInstallation installation;
    auto screen = installation.makeScreen();
    installation.show(screen, 1);
    for (auto _ : state) {
        auto typing = platform::Event::of("text", screen->repsTextField->id());
        typing.text = "10";
        installation.dispatcher().apply(typing);
        if (!installation.timed(platform::Event::of("tap", screen->addButton->id()), state)) {
            return;
        }
    }
    state.counters["sets"] = kSets;
}

void swipingToTheNextExercise(benchmark::State& state) {
    HistoryInstallation installation;
    auto screen = installation.makeScreen();
    installation.show(screen, 1);
    for (auto _ : state) {
        auto swipe = platform::Event::of("swipe", screen->view()->id());
        swipe.direction = "left";
        if (!installation.timed(swipe, state)) {
            return;
        }
        auto back = platform::Event::of("swipe", screen->view()->id());
        back.direction = "right";
        installation.dispatcher().apply(back);
    }
    state.counters["sets"] = kSets;
}

BENCHMARK(openingTheScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(savingASet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(swipingToTheNextExercise)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
