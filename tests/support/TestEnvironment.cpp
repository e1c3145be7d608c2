#include "support/TestEnvironment.h"

#include <cstdlib>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"

void FreshInstallation::SetUp() {
    // The data directory lies in a folder of its own, so what the program keeps beside it (the
    // keychain folder) goes with it.
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-test-XXXXXX").string();
    temporaryFolder_ = mkdtemp(pattern.data());
    dataDirectory_ = temporaryFolder_ / "data";
    std::filesystem::create_directory(dataDirectory_);
    platform::FileLocations::setDataDirectory(dataDirectory_);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    platform::UserDefaults::resetAll();
    platform::Locale::setCurrent(platform::Locale::withIdentifier("en_US"));
    platform::Locale::setSystemLanguages({"en"});
    platform::Bundle::main().reloadStringTables();
    platform::Device::setCurrent(platform::Device::phone());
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
    std::error_code ignored;
    std::filesystem::remove_all(temporaryFolder_, ignored);
}
