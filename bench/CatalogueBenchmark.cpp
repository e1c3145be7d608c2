// Installing the largest built-in workouts (45 WORKOUT rows each: the inline HST programme with
// its eleven exercises, and the file-style fat burner with its 19 prepared exercises) into a
// database that holds the schema, beside the sqlite3 shell inserting the same rows in one
// transaction.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/Kelvaro2AppDelegate.h"
#include "catalog/KVCatalogManager.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDatabaseFix.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {

namespace fs = std::filesystem;
using Installation = void (KVCatalogManager::*)();

const fs::path& benchRoot() {
    // The function-local static builds the path once, on the first call.
    static const fs::path root = fs::temp_directory_path() / "kelvaro-catalogue-bench";
    return root;
}

// A fresh installation after the background half of its first launch, with the column of the
// rest times, its exercise and workout rows removed; and a copy of that file.
fs::path emptySchema(const fs::path& directory) {
    // Each call points the global data location at its own directory, so install and shellInsert
    // each work in their own subfolder.
    fs::create_directories(directory);
    platform::FileLocations::setDataDirectory(directory);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    platform::Bundle::main().setBundleIdentifier(KVConstants::kVeldeBundleID);
    KVConstants::sharedInstance().setBundleID(KVConstants::kVeldeBundleID);
    platform::UserDefaults::resetAll();
    Kelvaro2AppDelegate delegate;
    delegate.loadInBackground();
    platform::RunLoop::main().runUntilIdle();
    platform::DispatchQueue::waitUntilDrained();
    KVDatabaseFix::defaultDatabaseFix().fixByVersion31();
    delegate.openDB();
    // Thanks to short-circuiting, the WORKOUT delete is not attempted when the EXERCISE delete
    // fails.
    if (!delegate.runQuery("DELETE FROM EXERCISE") || !delegate.runQuery("DELETE FROM WORKOUT")) {
        throw std::runtime_error("the catalogue could not be emptied");
    }
    delegate.closeDB();
    const fs::path copy = directory / "schema.sql";
    // The emptied database file is copied as a baseline that each iteration restores.
    fs::copy_file(KVDatabase::databasePath(), copy, fs::copy_options::overwrite_existing);
    return copy;
}

bool run(const std::string& command) {
    // std::system yields 0 only when the command exits with status 0, so a missing shell or a
    // failed command gives false.
    return std::system(command.c_str()) == 0;
}

void install(benchmark::State& state, Installation installation) {
    platform::RunLoop::main().adoptCurrentThread();
    const fs::path schema = emptySchema(benchRoot() / "install");
    for (auto _ : state) {
        // Restoring the baseline happens before the clock starts, so each timed install begins
        // from the same empty catalogue.
        fs::copy_file(schema, KVDatabase::databasePath(), fs::copy_options::overwrite_existing);
        const auto start = std::chrono::steady_clock::now();
        (KVCatalogManager::sharedManager().*installation)();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The rows one installation wrote, as INSERT statements in one transaction for the shell.
void shellInsert(benchmark::State& state, Installation installation) {
    platform::RunLoop::main().adoptCurrentThread();
    const fs::path directory = benchRoot() / "shell";
    const fs::path schema = emptySchema(directory);
    (KVCatalogManager::sharedManager().*installation)();
    const std::string database = KVDatabase::databasePath().string();
    const fs::path script = directory / "rows.sql";
    // The temporary stream truncates the script and writes BEGIN. The shell then appends with >>,
    // and COMMIT is added in append mode afterwards.
    std::ofstream(script) << "BEGIN;\n";
    for (const char* table : {"EXERCISE", "WORKOUT"}) {
        // The shell's insert mode prints each selected row as an INSERT INTO statement for the
        // named table.
        if (!run("sqlite3 '" + database + "' '.mode insert " + table + "' 'SELECT * FROM " + table +
                 "' >> '" + script.string() + "'")) {
            state.SkipWithError("sqlite3 shell not available");
            return;
        }
    }
    std::ofstream(script, std::ios::app) << "COMMIT;\n";
    const fs::path target = directory / "target.sql";
    const std::string load = "sqlite3 '" + target.string() + "' < '" + script.string() + "'";
    for (auto _ : state) {
        // The target is reset from the baseline before timing. The measured span includes starting
        // the sqlite3 process as well as loading the script.
        fs::copy_file(schema, target, fs::copy_options::overwrite_existing);
        const auto start = std::chrono::steady_clock::now();
        if (!run(load)) {
            state.SkipWithError("sqlite3 shell failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// BENCHMARK_CAPTURE registers the runs as install/hst, shellInsert/hst and so on.
BENCHMARK_CAPTURE(install, hst, &KVCatalogManager::insertHSTworkout)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shellInsert, hst, &KVCatalogManager::insertHSTworkout)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(install, fat_burner_gym, &KVCatalogManager::weightLossGymNEW)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shellInsert, fat_burner_gym, &KVCatalogManager::weightLossGymNEW)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::error_code ignored;
    // The folder is removed before the runs and again after them, and defaults are reset because
    // emptySchema changed them.
    fs::remove_all(benchRoot(), ignored);
    benchmark::RunSpecifiedBenchmarks();
    platform::UserDefaults::resetAll();
    fs::remove_all(benchRoot(), ignored);
    benchmark::Shutdown();
    return 0;
}
