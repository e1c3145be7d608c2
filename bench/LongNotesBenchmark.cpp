// A day of 165 sets on the tablet, the first 19 of them with notes of 3,000 characters: sharing the
// day's Logs details beside the calendar, which draws the whole table with every note cut to its
// line, and opening set logging for the exercise whose history holds 15 of those notes. Both
// measured with the new tree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "BenchInstallation.h"
#include "SetLoggingScreen.h"
#include "core/KVStyle.h"
#include "core/LogSectionModel.h"
#include "logging/LogCalendarViewController.h"
#include "logging/LogExerciseViewController.h"
#include "platform/graphics/Device.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SplitViewController.h"

namespace {

// 165 sets at 15 per exercise give eleven exercises: Bench for sets 0–14, Fly for 15–29, then
// "Exercise 2" to "Exercise 10".
constexpr int kSets = 165;
constexpr int kSetsPerExercise = 15;
// The first 19 sets carry the long note: all 15 Bench sets and the first four Fly sets.
constexpr int kLongNotes = 19;
constexpr std::size_t kNoteLength = 3000;

std::string exerciseName(int exercise) {
    switch (exercise) {
        case 0:
            return "Bench";
        case 1:
            return "Fly";
        default:
            return "Exercise " + std::to_string(exercise);
    }
}

// Repeats the sentence until the text holds at least 3,000 characters, then cuts it to exactly
// 3,000, which may end mid-sentence.
std::string longNote() {
    const std::string sentence = "Slow on the way down, a pause at the chest, the last two reps hard. ";
    std::string note;
    while (note.size() < kNoteLength) {
        note += sentence;
    }
    note.resize(kNoteLength);
    return note;
}

class LongNotesInstallation : public BenchInstallation {
public:
    // The tablet device is set before anything is written or shown; today is already set here,
    // because a default member initializer runs before the constructor body.
    LongNotesInstallation() : BenchInstallation("kelvaro-long-notes-bench") {
        platform::Device::setCurrent(platform::Device::tablet());
        const std::string note = longNote();
        std::vector<PushSet> sets;
        for (int set = 0; set < kSets; ++set) {
            // Set s is (165 − s) minutes before today, so set 0 is the earliest and set 164 one
            // minute before; set numbers run 1–15 within each exercise.
            sets.push_back({exerciseName(set / kSetsPerExercise), set % kSetsPerExercise + 1,
                            today.addingSeconds(-60.0 * (kSets - set)), set < kLongNotes ? note : ""});
        }
        writePushSets(sets);
        // The health question would cover the screen.
        platform::HealthStore::setHealthDataAvailable(false);
        openWindow();
    }

    // The moment from which the sets' dates count back.
    const platform::Date today = KVStyle::currentDateWithOffset();
};

// The Logs tab as the tablet shows it: the calendar beside the details of the workout picked in it.
struct LogsSplit {
    // Puts the calendar and the details, each in its own navigation controller, into a split view,
    // then taps row 0 of section 0 untimed so the details hold that workout before measuring
    // starts.
    explicit LogsSplit(LongNotesInstallation& installation)
        : calendar(std::make_shared<LogCalendarViewController>(true)),
          details(std::make_shared<LogExerciseViewController>()) {
        auto split = platform::SplitViewController::create();
        split->setViewControllers({platform::NavigationController::create(calendar),
                                   platform::NavigationController::create(details)});
        installation.showRoot(split);
        installation.dispatcher().apply(tapOnRow(*calendar->tableView, 0, 0));
    }
    std::shared_ptr<LogCalendarViewController> calendar;
    std::shared_ptr<LogExerciseViewController> details;
};

void sharingTheDay(benchmark::State& state) {
    LongNotesInstallation installation;
    LogsSplit logs(installation);
    // The share button is the details' right bar item; without one the benchmark stops with an
    // error.
    const auto shareButton = logs.details->navigationItem()->rightBarButtonItem();
    if (!shareButton) {
        state.SkipWithError("the day has no share button");
        return;
    }
    for (auto _ : state) {
        if (!installation.timed(platform::Event::of("tap", shareButton->view()->id()), state)) {
            return;
        }
        // The sheet is dismissed without animation and a snapshot is taken untimed, so each tap
        // starts from the same tree.
        logs.details->dismissViewController(false);
        installation.dispatcher().snapshot();
    }
    state.counters["sets"] = double(logs.details->logs.size());
}

// One screen is shown first; each iteration times pushing a fresh screen and taking a snapshot,
// then pops it untimed.
void openingTheHistory(benchmark::State& state) {
    LongNotesInstallation installation;
    auto navigation = installation.show(makePushSetLoggingScreen(true), 1);
    std::size_t todaysSets = 0;
    for (auto _ : state) {
        auto screen = makePushSetLoggingScreen(true);
        const auto start = std::chrono::steady_clock::now();
        navigation->pushViewController(screen, false);
        installation.dispatcher().snapshot();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Sets in the first section, or 0 when there are none; only the last iteration's count is
        // reported.
        todaysSets = screen->sectionArray.empty() ? 0 : screen->sectionArray.front()->logArray.size();
        navigation->popViewController(false);
        installation.dispatcher().snapshot();
    }
    state.counters["todaysSets"] = double(todaysSets);
}

BENCHMARK(sharingTheDay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openingTheHistory)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
