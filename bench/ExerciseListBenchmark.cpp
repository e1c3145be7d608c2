// The exercise list of every exercise (a first installation of the Velde edition with custom
// exercises added up to about 600 rows): opening it, a keystroke of its search and a tap on a
// row, each measured as EventDispatcher::apply, which includes the new tree.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchInstallation.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVStyle.h"
#include "exercises/ExerciseListViewController.h"
#include "exercises/ExerciseViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kListSize = 600;

// Custom exercises spread over the alphabet, every third with a picture icon.
void addCustomExercises(int count) {
    const std::string icon = platform::Base64::encode(
        platform::Image::filled(platform::Color::rgb(0.9, 0.4, 0.1), platform::Size{44, 44}, 2)
            .jpegData(0.5));
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    database.inTransaction([&] {
        for (int index = 0; index < count; ++index) {
            const std::string name =
                std::string(1, char('A' + index % 26)) + " custom move " + std::to_string(index);
            const bool withPicture = index % 3 == 0;
            database.runQuery(
                "INSERT INTO EXERCISE (name, musclegroup, primary_muscle, secondary_muscle, icon, image, "
                "video, "
                "description, skill_level, id) VALUES ('" +
                name + "', 'Chest', 'Pectoralis Major', 'SMMMMM', '" + (withPicture ? icon : "icon") +
                "', '" + (withPicture ? "picture" : "image") + "', 'video', '', 'skill', 'id')");
        }
    });
    database.close();
}

// A first installation with about kListSize exercises, shown in a window of a phone.
class Installation : public BenchInstallation {
public:
    Installation() : BenchInstallation("kelvaro-list-bench") {
        KVDatabase::defaultDatabase().open();
        builtIn_ = KVDatabase::defaultDatabase().countAllExercises();
        KVDatabase::defaultDatabase().close();
        addCustomExercises(std::max(0, kListSize - builtIn_));
        openWindow();
    }
    std::shared_ptr<ExerciseListViewController> showAll(long tag) {
        auto list = std::make_shared<ExerciseListViewController>();
        list->setTitle("All");
        show(list, tag);
        return list;
    }
    int rowCount() const { return std::max(kListSize, builtIn_); }

private:
    int builtIn_ = 0;
};

void openingTheList(benchmark::State& state) {
    Installation installation;
    auto groups = std::make_shared<ExerciseViewController>();
    installation.show(groups, 0);
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*groups->tableView(), 0, 0), state)) {
            return;
        }
        installation.dispatcher().apply(platform::Event::of("back"));
    }
    state.counters["rows"] = installation.rowCount();
}

void keystrokeOfSearch(benchmark::State& state) {
    Installation installation;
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
    state.counters["rows"] = installation.rowCount();
}

void tapOnAPickingRow(benchmark::State& state) {
    Installation installation;
    auto list = installation.showAll(1);
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*list->tableView(), 0, 2), state)) {
            return;
        }
    }
    state.counters["rows"] = installation.rowCount();
}

BENCHMARK(openingTheList)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(keystrokeOfSearch)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(tapOnAPickingRow)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
