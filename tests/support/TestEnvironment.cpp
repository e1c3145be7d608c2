#include "support/TestEnvironment.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileRename.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"

namespace {

// A folder of the run's own, for the data a test without the fixture touches.
std::filesystem::path runFolder() {
    return std::filesystem::temp_directory_path() / ("kelvaro-tests-" + std::to_string(getpid()));
}

// The process-wide state a fresh installation starts with: its data in the folder given, the
// source tree's resources, English in the United States, a phone.
void startFresh(const std::filesystem::path& dataDirectory) {
    platform::FileLocations::setDataDirectory(dataDirectory);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    platform::FileRename::setBeforeEach(nullptr);
    platform::UserDefaults::resetAll();
    platform::Locale::setCurrent(platform::Locale::withIdentifier("en_US"));
    platform::Locale::setSystemLanguages({"en"});
    platform::Bundle::main().reloadStringTables();
    platform::Device::setCurrent(platform::Device::phone());
}

// A store's save that failed is tried again by its own thread a moment later, which may land
// while the folder goes and keep it from going; what such a write left goes with the next pass.
void removeFolder(const std::filesystem::path& folder) {
    constexpr int passes = 20;
    for (int pass = 0; pass < passes; ++pass) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        if (!error) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Tests without the fixture start fresh too, whatever the test before them changed, and what
// they write goes with the run.
class FreshProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { startFresh(runFolder() / "data"); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        platform::UserDefaults::resetAll();
        removeFolder(runFolder());
    }
};

[[maybe_unused]] const bool freshProcessStateInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return true;
}();

}  // namespace

void FreshInstallation::SetUp() {
    // The data directory lies in a folder of its own, so what the program keeps beside it (the
    // keychain folder) goes with it.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-test-XXXXXX").string();
    temporaryFolder_ = mkdtemp(pattern.data());
    dataDirectory_ = temporaryFolder_ / "data";
    std::filesystem::create_directory(dataDirectory_);
    startFresh(dataDirectory_);
    platform::Clock::useVirtualTime(platform::Date{1.5e9});
    platform::RunLoop::main().adoptCurrentThread();
    platform::RunLoop::main().reset();
    platform::NotificationCenter::defaultCenter().reset();
}

void FreshInstallation::TearDown() {
    platform::DispatchQueue::waitUntilDrained();
    platform::RunLoop::main().reset();
    platform::NotificationCenter::defaultCenter().reset();
    platform::UserDefaults::resetAll();
    removeFolder(temporaryFolder_);
}
