#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/KVLeftoverSweep.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileManager.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/Keychain.h"
#include "support/CoreTestSupport.h"

namespace {

namespace fs = std::filesystem;

class LeftoverSweepTest : public DatabaseTest {
protected:
    static fs::path group() {
        return *platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID());
    }
};

// What a kill while each replaced file was written leaves, in each folder the program writes.
TEST_F(LeftoverSweepTest, AStartRemovesTheTemporaryCopiesOfEveryReplacedFileInEveryFolder) {
    const fs::path data = platform::FileLocations::dataDirectory();
    const std::vector<fs::path> leftovers = {
        platform::FileLocations::preferences() / ".app.kelvaro.velde.plist.tmp44",
        group() / "Library" / "Preferences" / ".group.apple.watch.plist.tmp16",
        group() / ".database.sql.backup.tmp79",
        group() / ".database.sql.tmp-import-Ab12Cd",
        group() / ".database.sql.tmp-import-folder" / "database.sql",
        DatabaseFileSwap::buildingFile(KVDatabase::databasePath()),
        fs::path(DatabaseFileSwap::buildingFile(KVDatabase::databasePath()).string() + "-journal"),
        platform::FileLocations::documents() / ".database.sql.before-restore.tmp3",
        platform::FileLocations::documents() / ".database.sql.tmpx",
        data / "Watch" / ".database.sql.tmp16",
        data / "Watch" / ".defaults.plist.tmp2",
        platform::Keychain::folder() / ".app.kelvaro.velde.plist.tmp7",
        platform::FileManager::temporaryDirectory() / ".database.sql.tmp-copy",
        platform::FileLocations::library() / ".cloud-drive.plist.tmp0",
        platform::CloudDrive::containerDirectory() / ".database.sql.tmp5",
    };
    const std::vector<fs::path> kept = {
        platform::FileLocations::preferences() / "app.kelvaro.velde.plist",
        group() / "database.sql.backup",
        data / "Watch" / "database.sql",
        data / "Watch" / "notes.tmp1",
        platform::Keychain::folder() / "app.kelvaro.velde.plist",
        platform::CloudDrive::containerDirectory() / "database.sql",
    };
    for (const auto& file : leftovers) {
        writeFile(file, "left by a kill");
    }
    for (const auto& file : kept) {
        writeFile(file, "kept");
    }
    const fs::path replacing = platform::CloudDrive::containerDirectory() / ".database.sql.tmp-replacing-3";
    writeFile(replacing / "database.sql", "the cloud copy before the backup");

    KVLeftoverSweep::runAtStart();

    for (const auto& file : leftovers) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    EXPECT_FALSE(fs::exists(replacing));
    for (const auto& file : kept) {
        EXPECT_EQ(bytesOf(file), "kept") << file;
    }
    EXPECT_TRUE(fs::exists(databaseFile()));
}

// The copies a recovery puts back follow the naming rule too: they are put back, not swept.
TEST_F(LeftoverSweepTest, AStartPutsBackWhatARecoveryNeedsBeforeItSweeps) {
    const fs::path database = KVDatabase::databasePath();
    fs::rename(database, DatabaseFileSwap::restoringFile(database));
    const fs::path cloud = platform::CloudDrive::containerDirectory() / "database.sql";
    const fs::path replacing = platform::CloudDrive::containerDirectory() / ".database.sql.tmp-replacing-0";
    writeFile(replacing / "database.sql", "the cloud copy before the backup");

    KVLeftoverSweep::runAtStart();

    EXPECT_TRUE(fs::exists(database));
    EXPECT_FALSE(fs::exists(DatabaseFileSwap::restoringFile(database)));
    EXPECT_EQ(bytesOf(cloud), "the cloud copy before the backup");
    EXPECT_FALSE(fs::exists(replacing));
}

}  // namespace
