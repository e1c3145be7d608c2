// An exercise with 3,000 logged sets over five years: opening the set-logging screen, saving a
// set and a swipe to the next exercise, each measured with the new tree.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchInstallation.h"
#include "SetLoggingScreen.h"
#include "core/KVStyle.h"
#include "logging/ExerciseAddLogViewController.h"
#include "logging/VXUnitTextField.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/Button.h"

namespace {

// 3,000 sets at five a day make 600 training days; one every three days, that is 1,800 days, about
// five years.
constexpr int kSets = 3000;
constexpr int kSetsPerDay = 5;
// Five years of training days, one every three days.
constexpr double kDaysBetween = 3;

class HistoryInstallation : public BenchInstallation {
public:
    HistoryInstallation() : BenchInstallation("kelvaro-set-logging-bench") {
        const auto today = KVStyle::currentDateWithOffset();
        std::vector<PushSet> sets;
        for (int set = 0; set < kSets; ++set) {
            // Sets 0–4 fall on day 1, three days back, so none is dated today.
            const int day = set / kSetsPerDay + 1;
            // Within a day the sets are two minutes apart: offsets 0, 120, 240, 360 and 480 s from
            // that day's base time.
            sets.push_back({"Bench", set % kSetsPerDay + 1,
                            today.addingSeconds(-kDaysBetween * 86400 * day + set % kSetsPerDay * 120), ""});
        }
        writePushSets(sets);
        // The health question would cover the screen.
        platform::HealthStore::setHealthDataAvailable(false);
        openWindow();
    }
    // Every screen is built with usePreviousLogs set to true.
    std::shared_ptr<ExerciseAddLogViewController> makeScreen() { return makePushSetLoggingScreen(true); }
};

// Times only the push and the snapshot after it; the pop and its snapshot run untimed so the next
// push starts from the same stack.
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

// The reps field gets "10" untimed before each timed tap on the add button.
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

// The left swipe is timed; the right swipe after it runs untimed, so each iteration starts on the
// same exercise.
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
