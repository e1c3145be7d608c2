// The exercise list of every exercise (a first installation of the Velde edition with custom
// exercises added up to 600 or 60,000 rows): opening it, coming back to it from an exercise's
// detail, a keystroke of its search and a tap on a row, each measured as EventDispatcher::apply,
// which includes the new tree. "peak_MB" is the process's peak resident memory so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "BenchInstallation.h"
#include "core/KVDatabase.h"
#include "core/KVReview.h"
#include "exercises/ExerciseListViewController.h"
#include "exercises/ExerciseViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/graphics/Image.h"
#include "platform/ui/SearchBar.h"

namespace {

// Custom exercises spread over the alphabet, every third with a picture icon.
void addCustomExercises(int count) {
    const std::string icon = platform::Base64::encode(
        platform::Image::filled(platform::Color::rgb(0.9, 0.4, 0.1), platform::Size{44, 44}, 2)
            .jpegData(0.5));
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const bool written = database.inTransaction([&] {
        bool succeeded = true;
        for (int index = 0; index < count; ++index) {
            const std::string name =
                std::string(1, char('A' + index % 26)) + " custom move " + std::to_string(index);
            const bool withPicture = index % 3 == 0;
            succeeded &= database.runQuery(
                "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, secondary_muscle, icon, image, "
                "video, "
                "description, skill_level, id) VALUES ('" +
                name + "', 'Chest', 'Pectoralis Major', 'SMMMMM', '" + (withPicture ? icon : "icon") +
                "', '" + (withPicture ? "picture" : "image") + "', 'video', '', 'skill', 'id')");
        }
        return succeeded;
    });
    if (!written) {
        throw std::runtime_error("The benchmark's rows were not written.");
    }
    database.close();
}

int countAllExercises() {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const int count = database.countAllExercises();
    database.close();
    return count;
}

// A first installation with custom exercises added up to the list size, shown in a window.
class ListInstallation : public BenchInstallation {
public:
    explicit ListInstallation(int listSize) : BenchInstallation("kelvaro-list-bench") {
        rows_ = std::max(listSize, countAllExercises());
        addCustomExercises(rows_ - countAllExercises());
        passTheReviewPrompt();
        openWindow();
    }
    std::shared_ptr<ExerciseListViewController> showAll(long tag) {
        auto list = std::make_shared<ExerciseListViewController>();
        list->setTitle("All");
        show(list, tag);
        return list;
    }
    void count(benchmark::State& state) const {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["rows"] = rows_;
        state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    }

private:
    // The review prompt comes once, at the 20th exercise detail opened; the benchmarks open
    // details hundreds of times, as a user who has seen it long ago.
    static void passTheReviewPrompt() {
        auto& review = KVReview::defaultReview();
        review.counterForEventTypeUserOpenedExerciseDetail = kOpenedDetailsLongAgo;
        review.save();
    }
    static constexpr std::int64_t kOpenedDetailsLongAgo = 100;

    int rows_ = 0;
};

void openingTheList(benchmark::State& state) {
    ListInstallation installation(int(state.range(0)));
    auto groups = std::make_shared<ExerciseViewController>();
    installation.show(groups, 0);
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*groups->tableView(), 0, 0), state)) {
            return;
        }
        installation.dispatcher().apply(platform::Event::of("back"));
    }
    installation.count(state);
}

// Back from the detail of the first exercise: the pop and the new tree.
void backToTheList(benchmark::State& state) {
    ListInstallation installation(int(state.range(0)));
    auto list = installation.showAll(0);
    for (auto _ : state) {
        if (!installation.dispatcher().apply(tapOnRow(*list->tableView(), 0, 0)).accepted) {
            state.SkipWithError("no detail to come back from");
            return;
        }
        platform::RunLoop::main().runUntilIdle();
        const auto start = std::chrono::steady_clock::now();
        list->navigationController()->popViewController(false);
        installation.dispatcher().snapshot();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    installation.count(state);
}

void keystrokeOfSearch(benchmark::State& state) {
    ListInstallation installation(int(state.range(0)));
    auto list = installation.showAll(0);
    const std::string word = "press";
    std::size_t length = 0;
    for (auto _ : state) {
        length = length % word.size() + 1;
        auto event = platform::Event::of("text", list->mySearchBar->id());
        event.text = word.substr(0, length);
        if (!installation.timed(event, state)) {
            return;
        }
    }
    installation.count(state);
}

void tapOnAPickingRow(benchmark::State& state) {
    ListInstallation installation(int(state.range(0)));
    auto list = installation.showAll(1);
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*list->tableView(), 0, 2), state)) {
            return;
        }
    }
    installation.count(state);
}

BENCHMARK(openingTheList)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(600)->Arg(60000);
BENCHMARK(backToTheList)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(600)->Arg(60000);
BENCHMARK(keystrokeOfSearch)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(600)->Arg(60000);
BENCHMARK(tapOnAPickingRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(600)->Arg(60000);

}  // namespace

BENCHMARK_MAIN();
