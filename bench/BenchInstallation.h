// A first installation of the Velde edition in a phone's window, for the screen benchmarks: each
// event is measured as EventDispatcher::apply, which includes the new tree.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Kelvaro2AppDelegate.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/EventDispatcher.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

// A fixture built around a fresh data folder under the temp directory, which also finishes the
// background half of a first launch. openWindow must run before show, showRoot, timed or
// dispatcher, because those dereference window_ and dispatcher_, which stay null until then.
class BenchInstallation {
public:
    // The main run loop adopts this thread before anything queues work on it, and the data,
    // resource and bundle settings are in place before the delegate starts loading.
    explicit BenchInstallation(const std::string& folderName)
        : root_(std::filesystem::temp_directory_path() / folderName) {
        platform::RunLoop::main().adoptCurrentThread();
        std::error_code ignored;
        // Wiping first keeps leftovers of an earlier run out. The error_code overload means a
        // folder that does not exist yet is not an error.
        std::filesystem::remove_all(root_, ignored);
        std::filesystem::create_directories(root_);
        platform::FileLocations::setDataDirectory(root_);
        platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
        platform::Bundle::main().setBundleIdentifier(KVConstants::kVeldeBundleID);
        KVConstants::sharedInstance().setBundleID(KVConstants::kVeldeBundleID);
        platform::UserDefaults::resetAll();
        platform::Device::setCurrent(platform::Device::phone());
        delegate_ = std::make_shared<Kelvaro2AppDelegate>();
        // The load queues work on the main loop and on background queues, so both are drained
        // before the constructor returns with the data written.
        delegate_->loadInBackground();
        platform::RunLoop::main().runUntilIdle();
        platform::DispatchQueue::waitUntilDrained();
    }
    ~BenchInstallation() {
        // The dispatcher and window go first, and the queues drain before the run loop is reset,
        // so no pending work outlives the folder removed at the end.
        dispatcher_.reset();
        window_.reset();
        platform::Application::shared().reset();
        platform::DispatchQueue::waitUntilDrained();
        platform::RunLoop::main().reset();
        platform::UserDefaults::resetAll();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    // Opens the window once the data is in place.
    void openWindow() {
        // Resetting the shared application first drops any window from an earlier openWindow
        // before the delegate is attached again.
        platform::Application::shared().reset();
        platform::Application::shared().setDelegate(delegate_);
        window_ = platform::Application::shared().window();
        window_->makeKeyAndVisible();
        dispatcher_ = std::make_unique<platform::EventDispatcher>(window_);
    }
    std::shared_ptr<platform::NavigationController> show(std::shared_ptr<platform::ViewController> root,
                                                         long tag) {
        auto navigation = platform::NavigationController::create(std::move(root));
        // The tag passed in rides on the tab bar item. No image and no selected image are given.
        navigation->setTabBarItem(platform::TabBarItem::create("Tab", std::nullopt, std::nullopt, tag));
        showRoot(navigation);
        return navigation;
    }
    void showRoot(std::shared_ptr<platform::ViewController> root) {
        window_->setRootViewController(std::move(root));
        // The snapshot is taken right after the root changes, before pending main-loop work runs;
        // the loop is then drained so the screen settles before any event is timed.
        dispatcher_->snapshot();
        platform::RunLoop::main().runUntilIdle();
    }
    // The time apply takes, new tree included; false when the event was refused.
    bool timed(const platform::Event& event, benchmark::State& state) {
        // Only the apply call falls inside the measured span; the skip is decided after the time
        // is recorded.
        const auto start = std::chrono::steady_clock::now();
        const auto result = dispatcher_->apply(event);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!result.accepted) {
            // After a skip the benchmark loop must stop, so callers return when this yields false.
            state.SkipWithError(result.reason.c_str());
        }
        return result.accepted;
    }
    platform::EventDispatcher& dispatcher() { return *dispatcher_; }

private:
    std::filesystem::path root_;
    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::EventDispatcher> dispatcher_;
};

// When the table gives back no cell for the index path, the event has no target, and apply decides
// whether it is accepted.
inline platform::Event tapOnRow(platform::TableView& table, long section, long row) {
    auto cell = table.cellForRowAtIndexPath(platform::IndexPath{section, row});
    return platform::Event::of("tap", cell ? std::optional<platform::ViewId>(cell->id()) : std::nullopt);
}
