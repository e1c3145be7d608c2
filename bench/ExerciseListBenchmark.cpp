// The exercise list of every exercise (a first installation of the Velde edition with custom
// exercises added up to 600 or 60,000 rows): opening it, coming back to it from an exercise's
// detail, a keystroke of its search and a tap on a row, each measured as EventDispatcher::apply,
// which includes the new tree. "peak_MB" is the process's peak resident memory so far.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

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

namespace fs = std::filesystem;

const fs::path& benchRoot() {
    static const fs::path root = fs::temp_directory_path() / "kelvaro-list-bench";
    return root;
}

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
class Installation {
public:
    explicit Installation(int listSize) : listSize_(listSize) {
        platform::RunLoop::main().adoptCurrentThread();
        std::error_code ignored;
        fs::remove_all(benchRoot(), ignored);
        fs::create_directories(benchRoot());
        platform::FileLocations::setDataDirectory(benchRoot());
        platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
        platform::Bundle::main().setBundleIdentifier(KVConstants::kVeldeBundleID);
        KVConstants::sharedInstance().setBundleID(KVConstants::kVeldeBundleID);
        platform::UserDefaults::resetAll();
        platform::Device::setCurrent(platform::Device::phone());
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        delegate_->loadInBackground();
        platform::RunLoop::main().runUntilIdle();
        platform::DispatchQueue::waitUntilDrained();
        KVDatabase::defaultDatabase().open();
        builtIn_ = KVDatabase::defaultDatabase().countAllExercises();
        KVDatabase::defaultDatabase().close();
        addCustomExercises(std::max(0, listSize_ - builtIn_));
        platform::Application::shared().reset();
        platform::Application::shared().setDelegate(delegate_);
        window_ = platform::Application::shared().window();
        window_->makeKeyAndVisible();
        dispatcher_ = std::make_unique<platform::EventDispatcher>(window_);
    }
    ~Installation() {
        dispatcher_.reset();
        window_.reset();
        platform::Application::shared().reset();
        platform::DispatchQueue::waitUntilDrained();
        platform::RunLoop::main().reset();
        platform::UserDefaults::resetAll();
        std::error_code ignored;
        fs::remove_all(benchRoot(), ignored);
    }

    std::shared_ptr<platform::NavigationController> show(std::shared_ptr<platform::ViewController> root,
                                                         long tag) {
        auto navigation = platform::NavigationController::create(std::move(root));
        navigation->setTabBarItem(platform::TabBarItem::create("Tab", std::nullopt, std::nullopt, tag));
        window_->setRootViewController(navigation);
        dispatcher_->snapshot();
        platform::RunLoop::main().runUntilIdle();
        return navigation;
    }
    std::shared_ptr<ExerciseListViewController> showAll(long tag) {
        auto list = std::make_shared<ExerciseListViewController>();
        list->setTitle("All");
        show(list, tag);
        return list;
    }
    // The time apply takes, new tree included; false when the event was refused.
    bool timed(const platform::Event& event, benchmark::State& state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = dispatcher_->apply(event);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!result.accepted) {
            state.SkipWithError(result.reason.c_str());
        }
        return result.accepted;
    }
    platform::EventDispatcher& dispatcher() { return *dispatcher_; }
    void count(benchmark::State& state) const {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["rows"] = std::max(listSize_, builtIn_);
        state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
    }

private:
    int listSize_;
    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::EventDispatcher> dispatcher_;
    int builtIn_ = 0;
};

platform::Event tapOnRow(platform::TableView& table, long row) {
    auto cell = table.cellForRowAtIndexPath(platform::IndexPath{0, row});
    return platform::Event::of("tap", cell ? std::optional<platform::ViewId>(cell->id()) : std::nullopt);
}

void openingTheList(benchmark::State& state) {
    Installation installation(int(state.range(0)));
    auto groups = std::make_shared<ExerciseViewController>();
    installation.show(groups, 0);
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*groups->tableView(), 0), state)) {
            return;
        }
        installation.dispatcher().apply(platform::Event::of("back"));
    }
    installation.count(state);
}

// Back from the detail of the first exercise: the pop and the new tree.
void backToTheList(benchmark::State& state) {
    Installation installation(int(state.range(0)));
    auto list = installation.showAll(0);
    for (auto _ : state) {
        if (!installation.dispatcher().apply(tapOnRow(*list->tableView(), 0)).accepted) {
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
    Installation installation(int(state.range(0)));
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
    Installation installation(int(state.range(0)));
    auto list = installation.showAll(1);
    for (auto _ : state) {
        if (!installation.timed(tapOnRow(*list->tableView(), 2), state)) {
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
