/*
 * Points the platform's shared settings at the options in a fixed order, locks the data and
 * keychain folders, starts the notification centre, and answers where the page's files are. apply
 * ends by binding the main run loop to the calling thread. lockFolders keeps the locks in the
 * caller's vector, so they last as long as its elements.
 */
#include "host/PlatformConfiguration.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <system_error>
#include <utility>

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

// Maps an edition name to its bundle identifier; .at throws std::out_of_range for an unknown
// edition, which stops apply after the folders have already been set.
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
    // An empty data directory keeps the platform's default, while the keychain and cloud folders
    // are always set, even to empty paths.
    if (!options.dataDirectory.empty()) {
        platform::FileLocations::setDataDirectory(options.dataDirectory);
    }
    platform::Keychain::setFolder(options.keychainDirectory);
    platform::CloudDrive::setContainerDirectory(options.cloudDirectory);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    // The same identifier goes to the main bundle and to KVConstants, so both name the same
    // edition.
    platform::Bundle::main().setBundleIdentifier(bundleIdentifier(options.edition));
    KVConstants::sharedInstance().setBundleID(bundleIdentifier(options.edition));
    // Any device other than "tablet", an empty one included, gets the phone profile.
    platform::Device::setCurrent(options.device == "tablet" ? platform::Device::tablet()
                                                            : platform::Device::phone());
    // An empty language falls back to "en"; the locale is formed from that language together with
    // the environment's locale name.
    const std::string language = options.language.empty() ? "en" : options.language;
    platform::Locale::setSystemLanguages({language});
    platform::Locale::setCurrent(
        platform::SystemLocale::forLanguage(language, platform::SystemLocale::environmentLocaleName()));
    // The thread that calls apply becomes the main run loop's thread, so apply must run on the
    // thread that runs the loop.
    platform::RunLoop::main().adoptCurrentThread();
}

std::optional<std::filesystem::path> PlatformConfiguration::lockFolders(
    std::vector<platform::FolderLock>& locks) {
    // The flag is passed to FolderLock as privateFolder, and it is true only for the keychain
    // folder.
    const std::vector<std::pair<std::filesystem::path, bool>> folders = {
        {platform::FileLocations::dataDirectory(), false}, {platform::Keychain::folder(), true}};
    for (const auto& [folder, privateFolder] : folders) {
        // A folder equivalent to one already locked, for example the same folder under another
        // name, is skipped. On an error, such as a missing folder, equivalent answers false, and
        // the folder is locked anew.
        if (std::any_of(locks.begin(), locks.end(), [&folder](const platform::FolderLock& lock) {
                std::error_code error;
                return std::filesystem::equivalent(lock.folder(), folder, error);
            })) {
            continue;
        }
        platform::FolderLock lock(folder, privateFolder);
        if (lock.state() == platform::FolderLock::State::InUse) {
            // Every lock in the vector is dropped, those passed in included, before the busy
            // folder is answered.
            locks.clear();
            return folder;
        }
        // A folder that cannot be locked is only warned about; its lock object is still kept and
        // the start goes on.
        if (lock.state() == platform::FolderLock::State::Unavailable) {
            std::cerr << "kelvaro: " << folder.string() << " cannot be locked (" << lock.problem()
                      << "); another Kelvaro is not kept out of it\n";
        }
        locks.push_back(std::move(lock));
    }
    return std::nullopt;
}

void PlatformConfiguration::startServices() {
    platform::UserNotificationCenter::currentNotificationCenter().activate();
}

std::filesystem::path PlatformConfiguration::webDirectory() {
    return platform::FileLocations::resourcesDirectory() / "web";
}
