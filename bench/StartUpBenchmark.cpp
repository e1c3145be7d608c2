// First launch of each edition on an empty data directory (background load and the whole
// schema ladder, without the launch screen's delay), and its database build alone, beside the
// sqlite3 shell loading the same rows in one transaction.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/KVSchemaLadder.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/RZCSVParser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

// The scratch root under the system temporary directory, computed once; main removes it before and
// after the run, so directories left by earlier runs never count.
const fs::path& benchRoot() {
    static const fs::path root = fs::temp_directory_path() / "kelvaro-bench";
    return root;
}

// Each call makes a new numbered subdirectory, such as "launch1" and then "launch2", so every
// iteration starts on an empty data directory; the counter is shared by all benchmarks in the
// process, so the numbers keep rising across them.
fs::path freshDirectory(const std::string& name) {
    static int count = 0;
    const fs::path directory = benchRoot() / (name + std::to_string(++count));
    fs::create_directories(directory);
    return directory;
}

// Points the file locations, the bundle identifier and the constants at one edition and clears all
// user defaults; it must run before any launch or build so that the work sees a first launch for
// that edition.
void useInstallation(const fs::path& directory, const char* bundleID) {
    platform::FileLocations::setDataDirectory(directory);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    platform::Bundle::main().setBundleIdentifier(bundleID);
    KVConstants::sharedInstance().setBundleID(bundleID);
    platform::UserDefaults::resetAll();
}

// The delegate lives only for this call; the main run loop and the dispatch queues are drained
// before returning, so a timing covers the background load to its end and not just its start.
void launch() {
    Kelvaro2AppDelegate delegate;
    delegate.loadInBackground();
    platform::RunLoop::main().runUntilIdle();
    platform::DispatchQueue::waitUntilDrained();
}

void firstLaunch(benchmark::State& state, const char* bundleID) {
    // The benchmark thread becomes the main run loop's thread, so work posted to the main loop
    // runs here when runUntilIdle is called.
    platform::RunLoop::main().adoptCurrentThread();
    for (auto _ : state) {
        // Setting up the installation stays outside the timed span; only launch is measured, and
        // the manual time replaces the library's own timing (see UseManualTime below).
        useInstallation(freshDirectory("launch"), bundleID);
        const auto start = std::chrono::steady_clock::now();
        launch();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// What the first launch builds in one transaction: the tables and every step's database part.
void databaseBuild(benchmark::State& state, const char* bundleID) {
    platform::RunLoop::main().adoptCurrentThread();
    for (auto _ : state) {
        useInstallation(freshDirectory("build"), bundleID);
        Kelvaro2AppDelegate delegate;
        // The ladder's build uses the delegate's CSV parser, so one is set before the build runs.
        delegate.csvParser = std::make_unique<RZCSVParser>();
        // Starting at version 1 with FirstLaunch set makes the ladder take the first-launch path,
        // as it does after the background load on a fresh directory.
        KVDefaults::standard().setInteger("DBversion", 1);
        KVDefaults::standard().setBool("FirstLaunch", true);
        const auto start = std::chrono::steady_clock::now();
        KVSchemaLadder(delegate).buildDatabase();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Work the build posted to the main loop or the queues is drained after the clock stops,
        // so it does not spill into the next iteration's timing.
        platform::RunLoop::main().runUntilIdle();
        platform::DispatchQueue::waitUntilDrained();
    }
}

// The rows of a first launch as one SQL script, loaded by the sqlite3 shell.
void shellLoad(benchmark::State& state, const char* bundleID) {
    platform::RunLoop::main().adoptCurrentThread();
    // One untimed launch produces the database whose rows are dumped to a script; every iteration
    // then loads that same script.
    const fs::path directory = freshDirectory("shell");
    useInstallation(directory, bundleID);
    launch();
    const fs::path script = directory / "rows.sql";
    const std::string dump =
        "sqlite3 '" + KVDatabase::databasePath().string() + "' .dump > '" + script.string() + "'";
    // A nonzero exit from the shell, whether sqlite3 is missing from the path or the dump fails,
    // skips this benchmark instead of timing nothing.
    if (std::system(dump.c_str()) != 0) {
        state.SkipWithError("sqlite3 shell not available");
        return;
    }
    const fs::path target = directory / "shell.sql";
    const std::string load = "sqlite3 '" + target.string() + "' < '" + script.string() + "'";
    for (auto _ : state) {
        // The target is removed before each load, so the shell always builds a new database rather
        // than adding to the last one.
        fs::remove(target);
        const auto start = std::chrono::steady_clock::now();
        if (std::system(load.c_str()) != 0) {
            state.SkipWithError("sqlite3 shell failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Each edition gets its own registration for each benchmark; manual time makes the reported figure
// the span passed to SetIterationTime, in milliseconds.
BENCHMARK_CAPTURE(firstLaunch, velde, KVConstants::kVeldeBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstLaunch, ostra, KVConstants::kOstraBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstLaunch, ninfa_ostra, KVConstants::kNinfaOstraBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstLaunch, ninfa_velde, KVConstants::kNinfaVeldeBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstLaunch, torsa, KVConstants::kTorsaBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(databaseBuild, velde, KVConstants::kVeldeBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(databaseBuild, ostra, KVConstants::kOstraBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(databaseBuild, ninfa_ostra, KVConstants::kNinfaOstraBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(databaseBuild, ninfa_velde, KVConstants::kNinfaVeldeBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(databaseBuild, torsa, KVConstants::kTorsaBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shellLoad, velde, KVConstants::kVeldeBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shellLoad, ostra, KVConstants::kOstraBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shellLoad, ninfa_ostra, KVConstants::kNinfaOstraBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shellLoad, ninfa_velde, KVConstants::kNinfaVeldeBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shellLoad, torsa, KVConstants::kTorsaBundleID)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::error_code ignored;
    // Errors are ignored because the root need not exist on the first run.
    fs::remove_all(benchRoot(), ignored);
    benchmark::RunSpecifiedBenchmarks();
    // Defaults are cleared again after the benchmarks, so the last edition's settings do not
    // remain.
    platform::UserDefaults::resetAll();
    fs::remove_all(benchRoot(), ignored);
    benchmark::Shutdown();
    return 0;
}
