#include "app/KVLeftoverSweep.h"

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/KVDatabaseImporter.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVReview.h"
#include "exercises/ExerciseAddViewController.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/Keychain.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/SharedItemsOutbox.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WebImageCache.h"
#include "settings/SettingsCloudBackup.h"

namespace {

namespace fs = std::filesystem;
using NameTest = platform::FileContents::NameTest;

// A folder the program writes working files in: the files whose temporaries lie there, the marks
// of the temporary folders it makes there, and the working files and folders of its own there that
// carry names of their own.
struct OwnFolder {
    fs::path path;
    NameTest isTarget;
    NameTest isWorkingFile = none();
    NameTest isWorkingFolder = none();
    NameTest isFolderMark = none();

    static NameTest none() {
        return [](const std::string&) { return false; };
    }
};

NameTest oneOf(std::set<std::string> names) {
    return [names = std::move(names)](const std::string& name) { return names.contains(name); };
}

NameTest matching(const char* pattern) {
    return [expression = std::regex(pattern)](const std::string& name) {
        return std::regex_match(name, expression);
    };
}

std::string nameOf(const fs::path& file) {
    return file.filename().string();
}

// The database, and the copies a restore and an import keep beside it.
std::set<std::string> databaseFiles() {
    const fs::path database = KVDatabase::databasePath();
    return {nameOf(database), nameOf(DatabaseFileSwap::keptFile(database)),
            nameOf(KVDatabaseImporter::backupPath())};
}

std::vector<OwnFolder> ownFolders() {
    const NameTest plist = matching(R"(.+\.plist)");
    const std::string database = nameOf(KVDatabase::databasePath());
    std::set<std::string> documentsFiles = databaseFiles();
    // The share screens' picture of the list.
    documentsFiles.insert(
        {nameOf(KVReview::reviewPath()), "screenshot.png", ExerciseAddViewController::kTemporaryImageFile});
    const fs::path watchDatabase = platform::WatchSession::defaultSession().peer().databasePath();
    const fs::path notifications = platform::UserNotificationCenter::stateFile();
    std::vector<OwnFolder> folders = {
        // review.plist.partial: the name earlier versions gave the review's temporary.
        {platform::FileLocations::documents(), oneOf(documentsFiles), oneOf({"review.plist.partial"})},
        {platform::FileLocations::preferences(), plist},
        {platform::FileLocations::library(), plist},
        {platform::Keychain::folder(), plist},
        {platform::FileManager::temporaryDirectory(), oneOf({database})},
        {watchDatabase.parent_path(), oneOf({nameOf(watchDatabase), "defaults.plist"})},
        {notifications.parent_path(), oneOf({nameOf(notifications)})},
        // Earlier versions wrote each message as "." + its name + ".partial" first.
        {platform::MailOutbox::outboxFolder(), matching(R"(\d{8}-\d{6}-[0-9a-f]{8}\.eml)"),
         matching(R"(\.\d{8}-\d{6}-[0-9a-f]{8}\.partial)")},
        {platform::MailOutbox::draftsFolder(), matching(R"(\d{8}-\d{6}-[0-9a-f]{8}\.eml)"),
         matching(R"(\.\d{8}-\d{6}-[0-9a-f]{8}\.partial)")},
        {platform::SharedItemsOutbox::folder(), matching(R"(\d{8}-\d{6}-\d{4})"), OwnFolder::none(),
         matching(R"(\.\d{8}-\d{6}-\d{4}\.partial)"), oneOf({platform::SharedItemsOutbox::kFillingMark})},
        {platform::WebImageCache::sharedImageCache().folder(), matching("[0-9a-f]{16}"),
         matching(R"([0-9a-f]{16}\.part)")},
    };
    if (const auto group =
            platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID())) {
        // The exercise screen hands a picture to the watch as "<UUID>.png" and removes it after.
        folders.push_back({*group, oneOf(databaseFiles()),
                           matching(R"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\.png)")});
        folders.push_back({*group / "Library" / "Preferences", plist});
    }
    return folders;
}

}  // namespace

void KVLeftoverSweep::runAtStart() {
    KVDatabase::recoverInterruptedRestore();
    SettingsCloudBackup::recoverInterruptedBackup();
    for (const auto& folder : ownFolders()) {
        platform::FileContents::removeTemporariesIn(folder.path, folder.isTarget, folder.isFolderMark);
        platform::FileContents::removeIn(folder.path, folder.isWorkingFile, folder.isWorkingFolder);
    }
}
