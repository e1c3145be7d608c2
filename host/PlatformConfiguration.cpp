#include "host/PlatformConfiguration.h"

#include <map>
#include <string>

#include "core/KVConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SystemLocale.h"
#include "platform/graphics/Device.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/Keychain.h"
#include "platform/services/UserNotificationCenter.h"

namespace {

const char* bundleIdentifier(const std::string& edition) {
    static const std::map<std::string, const char*> identifiers = {
        {"ostra", KVConstants::kOstraBundleID},
        {"velde", KVConstants::kVeldeBundleID},
        {"ninfa-ostra", KVConstants::kNinfaOstraBundleID},
        {"ninfa-velde", KVConstants::kNinfaVeldeBundleID},
        {"torsa", KVConstants::kTorsaBundleID},
    };
    return identifiers.at(edition);
}

}  // namespace

void PlatformConfiguration::apply(const Options& options) {
    if (!options.dataDirectory.empty()) {
        platform::FileLocations::setDataDirectory(options.dataDirectory);
    }
    platform::Keychain::setFolder(options.keychainDirectory);
    platform::CloudDrive::setContainerDirectory(options.cloudDirectory);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    platform::Bundle::main().setBundleIdentifier(bundleIdentifier(options.edition));
    KVConstants::sharedInstance().setBundleID(bundleIdentifier(options.edition));
    platform::Device::setCurrent(options.device == "tablet" ? platform::Device::tablet()
                                                            : platform::Device::phone());
    const std::string language = options.language.empty() ? "en" : options.language;
    platform::Locale::setSystemLanguages({language});
    platform::Locale::setCurrent(
        platform::SystemLocale::forLanguage(language, platform::SystemLocale::environmentLocaleName()));
    platform::RunLoop::main().adoptCurrentThread();
    platform::UserNotificationCenter::currentNotificationCenter().activate();
}

std::filesystem::path PlatformConfiguration::webDirectory() {
    return platform::FileLocations::resourcesDirectory() / "web";
}
