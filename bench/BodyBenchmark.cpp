// A body value with 3,650 entries (ten years daily) and an exercise with 3,000 sets: opening the
// history, opening the body-value graph and the exercise graph, and scrolling a graph, each
// measured as EventDispatcher::apply with the new tree (a graph's data loads after its short delay,
// which the measurement includes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

#include "BenchInstallation.h"
#include "body/BodyViewController.h"
#include "body/CQGraphView.h"
#include "body/GraphController.h"
#include "body/WeightTrackerGraphViewController.h"
#include "body/WeightTrackerViewController.h"
#include "core/KVDatabase.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace {

// 3,650 daily weight rows from 2010-01-01, and 3,000 sets at five per day, which covers 600 days
// from 2015-01-01.
constexpr int kDays = 3650;
constexpr int kSets = 3000;

class BodyInstallation : public BenchInstallation {
public:
    BodyInstallation() : BenchInstallation("kelvaro-body-bench") {
        // Access was answered before: no permission alert covers the screens.
        for (const auto& type : platform::HealthObjectType::allTypes()) {
            platform::HealthStore::setAuthorizationStatus(
                type, platform::HealthAuthorizationStatus::SharingAuthorized);
        }
        auto& database = KVDatabase::defaultDatabase();
        database.open();
        // The lambda keeps looping after a failed insert, while &= keeps succeeded false from then
        // on; inTransaction's result is that value.
        const bool written = database.inTransaction([&] {
            bool succeeded = true;
            for (int day = 0; day < kDays; ++day) {
                // Weight is 70 + day % 15 with ".5" appended, so day 16 gives "71.5". The date is
                // 2010-01-01 moved on by day days, at 07:00.
                succeeded &= database.runQuery(
                    "INSERT INTO TRACKER (date, weight) VALUES (strftime('%Y-%m-%d 07:00:00 +0000', "
                    "'2010-01-01', '+" +
                    std::to_string(day) + " days'), '" + std::to_string(70 + day % 15) + ".5')");
            }
            for (int set = 0; set < kSets; ++set) {
                // set_nr cycles 1 to 5, weight 60 to 99 and reps 5 to 12. The day offset is set /
                // 5, so sets 0 to 4 fall on 2015-01-01 and set 5 on 2015-01-02.
                succeeded &= database.runQuery(
                    "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, date, "
                    "exercise_musclegroup) VALUES ('Bench Press', 'w', '" +
                    std::to_string(set % 5 + 1) + "', '" + std::to_string(60 + set % 40) + "', '" +
                    std::to_string(5 + set % 8) +
                    "', strftime('%Y-%m-%d 18:00:00 +0000', "
                    "'2015-01-01', '+" +
                    std::to_string(set / 5) + " days'), 'Chest')");
            }
            return succeeded;
        });
        if (!written) {
            // Throwing here stops the benchmark instead of timing screens over a partial or empty
            // history.
            throw std::runtime_error("The benchmark's rows were not written.");
        }
        database.close();
        openWindow();
    }
    // Applies the event, runs the main loop until the graph it opens has loaded its data after
    // its delay, and makes the new tree; the time of all three less the delay itself.
    void timedGraphOpening(const platform::Event& event, benchmark::State& state) {
        // The span starts before apply, so the event, the wait and the snapshot all count before
        // the delay is subtracted.
        const auto start = std::chrono::steady_clock::now();
        if (!dispatcher().apply(event).accepted) {
            state.SkipWithError("the event was refused");
            return;
        }
        // When the event presents no graph, graph is null and the wait loop is skipped.
        auto graph = presentedGraph();
        const auto delayed = std::chrono::steady_clock::now();
        // The loop turns the main loop until the graph's view no longer has a progress overlay;
        // its removal is taken as the data having loaded.
        while (graph && platform::ProgressOverlay::overlayFor(*graph->view())) {
            platform::RunLoop::main().runUntilIdle();
        }
        const auto loaded = std::chrono::steady_clock::now();
        dispatcher().snapshot();
        // The wait is capped at kLoadingDelay, so only the fixed delay is taken off. If the wait
        // took the delay plus 40 ms, those 40 ms stay in the reported time.
        const double waited = std::min(std::chrono::duration<double>(loaded - delayed).count(),
                                       CQGraphController::kLoadingDelay);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - waited);
        // The graph is closed and the loop drained outside the measured span, so the next
        // iteration starts with nothing presented.
        if (graph) {
            graph->close();
            platform::RunLoop::main().runUntilIdle();
        }
    }
    std::shared_ptr<CQGraphController> presentedGraph() {
        auto root = platform::Application::shared().window()->rootViewController();
        // The cast yields null when nothing is presented or the presented controller is not a
        // graph controller.
        return root ? std::dynamic_pointer_cast<CQGraphController>(root->presentedViewController()) : nullptr;
    }
};

void openingTheHistory(benchmark::State& state) {
    BodyInstallation installation;
    auto body = std::make_shared<BodyViewController>();
    installation.show(body, 5);
    for (auto _ : state) {
        // The tap on row 3 of section 0 is timed; the back event that restores the body screen is
        // not.
        if (!installation.timed(tapOnRow(*body->tableView(), 0, 3), state)) {
            return;
        }
        installation.dispatcher().apply(platform::Event::of("back"));
    }
    state.counters["values"] = kDays;
}

void openingTheBodyValueGraph(benchmark::State& state) {
    BodyInstallation installation;
    auto history = std::make_shared<WeightTrackerViewController>();
    history->setDatabaseRow("weight");
    installation.show(history, 5);
    for (auto _ : state) {
        // Each tap on the first history row opens the graph; timedGraphOpening closes it again.
        installation.timedGraphOpening(tapOnRow(*history->tableView(), 0, 0), state);
    }
    state.counters["values"] = kDays;
}

void openingTheExerciseGraph(benchmark::State& state) {
    BodyInstallation installation;
    auto root = std::make_shared<platform::ViewController>();
    installation.show(root, 0);
    auto opener = platform::Button::create();
    opener->setFrame(platform::Rect::make(0, 100, 200, 50));
    // The closure holds root by shared_ptr and presents a new, unanimated graph controller on each
    // tap.
    opener->addAction(platform::ControlEvent::TouchUpInside, [root] {
        auto graph = std::make_shared<GraphController>();
        graph->setExerciseName("Bench Press");
        root->presentViewController(graph, false);
    });
    root->view()->addSubview(opener);
    for (auto _ : state) {
        installation.timedGraphOpening(platform::Event::of("tap", opener->id()), state);
    }
    state.counters["sets"] = kSets;
}

void scrollingTheExerciseGraph(benchmark::State& state) {
    BodyInstallation installation;
    auto root = std::make_shared<platform::ViewController>();
    installation.show(root, 0);
    auto graph = std::make_shared<GraphController>();
    graph->setExerciseName("Bench Press");
    root->presentViewController(graph, false);
    // The first data load is waited for once, before any iteration, so scrolling is measured over
    // a loaded graph.
    while (platform::ProgressOverlay::overlayFor(*graph->view())) {
        platform::RunLoop::main().runUntilIdle();
    }
    double offset = 0;
    for (auto _ : state) {
        // The offset grows by 600 each iteration: 600, 1200 and so on up to 100200 at the 167th,
        // then back to 0.
        offset = offset > 100000 ? 0 : offset + 600;
        auto event = platform::Event::of("scroll", graph->graph->scrollView->id());
        event.x = offset;
        event.y = 0;
        if (!installation.timed(event, state)) {
            return;
        }
    }
    state.counters["sets"] = kSets;
}

}  // namespace

// With UseManualTime the reported figure is the sum of SetIterationTime values, not the wall time
// of the loop.
BENCHMARK(openingTheHistory)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openingTheBodyValueGraph)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(openingTheExerciseGraph)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollingTheExerciseGraph)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
