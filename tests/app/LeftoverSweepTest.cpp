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
#include "platform/services/MailOutbox.h"
#include "platform/services/SharedItemsOutbox.h"
#include "platform/services/WebImageCache.h"
#include "support/CoreTestSupport.h"

namespace {

namespace fs = std::filesystem;

class LeftoverSweepTest : public DatabaseTest {
protected:
    static fs::path group() {
        return *platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID());
    }
};

// What kills leave in each folder the program writes: its own temporaries go, whole folders
// included where the program made the folder.
TEST_F(LeftoverSweepTest, AStartRemovesTheProgramsOwnLeftoversInEachOfItsFolders) {
    const fs::path data = platform::FileLocations::dataDirectory();
    const fs::path documents = platform::FileLocations::documents();
    const fs::path cloud = platform::CloudDrive::containerDirectory();
    const std::vector<fs::path> removed = {
        platform::FileLocations::preferences() / ".app.kelvaro.velde.plist.tmp44",
        group() / "Library" / "Preferences" / ".group.apple.watch.plist.tmp16",
        group() / ".database.sql.backup.tmp79",
        group() / ".database.sql.tmp-import-Ab12Cd",
        group() / ".database.sql.tmp-restoring",
        group() / ".database.sql.tmp-restoring-journal",
        group() / "3F2504E0-4F89-41D3-9A0C-0305E82C3301.png",
        DatabaseFileSwap::buildingFile(KVDatabase::databasePath()),
        fs::path(DatabaseFileSwap::buildingFile(KVDatabase::databasePath()).string() + "-journal"),
        documents / ".database.sql.before-restore.tmp3",
        documents / ".database.sql.tmp-import-x9Y8z7",
        documents / ".review.plist.tmp2",
        documents / ".screenshot.png.tmp0",
        documents / ".tmp-image.jpg.tmp5",
        data / "Watch" / ".database.sql.tmp16",
        data / "Watch" / ".defaults.plist.tmp2",
        data / "Notifications" / ".notifications.json.tmp1",
        platform::Keychain::folder() / ".app.kelvaro.velde.plist.tmp7",
        platform::FileManager::temporaryDirectory() / ".database.sql.tmp-copy",
        platform::FileLocations::library() / ".CloudDrive.plist.tmp0",
        platform::MailOutbox::outboxFolder() / ".20261213-142232-0a1b2c3d.eml.tmp3",
        platform::MailOutbox::draftsFolder() / ".20261213-142232-ffee0011.eml.tmp0",
        platform::SharedItemsOutbox::folder() / ".20261213-142232-0007.tmp-partial" / "1.png",
        platform::WebImageCache::sharedImageCache().folder() / ".0123456789abcdef.tmp4",
        cloud / ".database.sql.tmp-replacing-3" / "database.sql",
        // The names earlier versions gave their working files.
        documents / "review.plist.partial",
        platform::MailOutbox::outboxFolder() / ".20261213-142232-0a1b2c3d.partial",
        platform::SharedItemsOutbox::folder() / ".20261213-142232-0008.partial" / "activity.txt",
        platform::WebImageCache::sharedImageCache().folder() / "0123456789abcdef.part",
    };
    for (const auto& file : removed) {
        writeFile(file, "left by a kill");
    }

    KVLeftoverSweep::runAtStart();

    for (const auto& file : removed) {
        EXPECT_FALSE(fs::exists(file)) << file;
    }
    for (const auto& folder : {cloud / ".database.sql.tmp-replacing-3",
                               platform::SharedItemsOutbox::folder() / ".20261213-142232-0007.tmp-partial",
                               platform::SharedItemsOutbox::folder() / ".20261213-142232-0008.partial"}) {
        EXPECT_FALSE(fs::exists(folder)) << folder;
    }
    EXPECT_TRUE(fs::exists(databaseFile()));
}

// A person's files and folders whose names merely look like a temporary, and the program's own
// files, stay: in the cloud container and below it, and in every folder of the data directory.
TEST_F(LeftoverSweepTest, AStartKeepsEveryFileThatIsNotAProgramsLeftover) {
    const fs::path data = platform::FileLocations::dataDirectory();
    const fs::path documents = platform::FileLocations::documents();
    const fs::path cloud = platform::CloudDrive::containerDirectory();
    const std::vector<fs::path> kept = {
        cloud / "Photos" / ".holiday.tmp-photos" / "beach.jpg",
        cloud / "Docs" / ".budget.tmp.ods",
        cloud / "Docs" / ".database.sql.tmp5",
        cloud / "Docs" / ".database.sql.tmp-replacing-3" / "database.sql",
        cloud / ".holiday.tmp-photos" / "beach.jpg",
        cloud / ".budget.tmp.ods",
        cloud / ".notes.tmp1x",
        cloud / ".notes.tmp1",
        cloud / ".database.sql.tmp-photos",
        cloud / ".database.sql.tmp5x",
        cloud / ".database.sql.tmp5" / "a folder the program never makes.txt",
        cloud / "3F2504E0-4F89-41D3-9A0C-0305E82C3301.png",
        cloud / "database.sql",
        documents / ".templates.tmpl" / "letter.ott",
        documents / ".notes.tmp1x",
        documents / ".notes.tmp1",
        documents / ".database.sql.tmp-import-folder" / "database.sql",
        documents / ".review.plist.tmp.bak",
        documents / "3F2504E0-4F89-41D3-9A0C-0305E82C3301.png",
        documents / "Notes" / ".review.plist.tmp2",
        data / ".notes.tmp1x",
        data / ".database.sql.tmp3",
        data / "Watch" / "notes.tmp1",
        data / "Watch" / "database.sql",
        data / "Watch" / ".notes.tmp1x",
        platform::FileLocations::library() / ".notes.tmp1x",
        platform::FileLocations::preferences() / "app.kelvaro.velde.plist",
        group() / "database.sql.backup",
        group() / ".notes.tmp1",
        group() / "Photos" / ".database.sql.tmp3",
        group() / "Photos" / "3F2504E0-4F89-41D3-9A0C-0305E82C3301.png",
        group() / "3F2504E0-4F89-41D3-9A0C-0305E82C3301.png.txt",
        platform::Keychain::folder() / "app.kelvaro.velde.plist",
        platform::Keychain::folder() / ".notes.tmp1x",
        platform::MailOutbox::outboxFolder() / ".notes.tmp1",
        platform::MailOutbox::outboxFolder() / "20261213-142232-0a1b2c3d.eml",
        platform::SharedItemsOutbox::folder() / "20261213-142232-0007" / "1.png",
        platform::WebImageCache::sharedImageCache().folder() / "0123456789abcdef",
        // Names of the database's earlier copies with more after them.
        documents / "database.sql.building-plan.pdf",
        documents / "database.sql.restoring.txt",
        group() / "database.sql.import-notes.txt",
        group() / "database.sql.import-Ab12Cd.bak",
        group() / "database.sql.building-journal.txt",
        // Folders with a folder's mark where the program never makes one.
        documents / ".database.sql.tmp-replacing-3" / "photo.jpg",
        group() / ".database.sql.tmp-partial" / "plan.pdf",
        platform::FileManager::temporaryDirectory() / ".database.sql.tmp-replacing-1" / "notes.txt",
        cloud / ".database.sql.tmp-partial" / "mine.txt",
        platform::SharedItemsOutbox::folder() / ".20261213-142232-0009.tmp-replacing-2" / "1.png",
    };
    for (const auto& file : kept) {
        writeFile(file, "kept");
    }

    KVLeftoverSweep::runAtStart();

    for (const auto& file : kept) {
        EXPECT_EQ(bytesOf(file), "kept") << file;
    }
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

// With the cloud copy missing, a start puts back only the copy a backup set aside under its own
// mark, and nothing through a link: a person's folder of a name like it and a folder of theirs
// behind a link of the mark's name stay as they are.
TEST_F(LeftoverSweepTest, AStartPutsBackNothingButTheCloudCopyABackupSetAside) {
    const fs::path cloud = platform::CloudDrive::containerDirectory();
    const fs::path pictures = platform::FileLocations::dataDirectory() / "Pictures";
    writeFile(cloud / ".database.sql.tmp-replacing-photos" / "mine.txt", "kept");
    writeFile(pictures / "holiday.jpg", "kept");
    fs::create_directory_symlink(pictures, cloud / ".database.sql.tmp-replacing-7");
    writeFile(cloud / ".database.sql.tmp-replacing-4" / "notes.txt", "not the cloud copy");

    KVLeftoverSweep::runAtStart();

    EXPECT_FALSE(fs::exists(cloud / "database.sql"));
    EXPECT_EQ(bytesOf(cloud / ".database.sql.tmp-replacing-photos" / "mine.txt"), "kept");
    EXPECT_EQ(bytesOf(pictures / "holiday.jpg"), "kept");
    EXPECT_TRUE(fs::is_symlink(cloud / ".database.sql.tmp-replacing-7"));
}

// In the cloud folder the start removes only what the backup itself leaves there: its working folder
// when it is empty or holds nothing but the new backup on its way and the set-aside backup with its
// journal, WAL or -shm beside a backup in place. A person's folders and files with the working names
// stay, however they look.
TEST_F(LeftoverSweepTest, AStartRemovesOnlyTheBackupsOwnLeftoversFromTheCloudFolder) {
    const fs::path cloud = platform::CloudDrive::containerDirectory();
    writeFile(cloud / "database.sql", "the backup");
    const std::vector<fs::path> kept = {
        cloud / ".database.sql.tmp-replacing-1" / "mine.txt",
        cloud / ".database.sql.tmp-replacing-2" / "database.sql",
        cloud / ".database.sql.tmp-replacing-2" / "notes.txt",
        cloud / ".database.sql.tmp-replacing-3" / "database.sql-journal" / "mine.txt",
        cloud / ".database.sql.tmp-replacing-8" / ".database.sql.tmp-copy" / "mine.txt",
        cloud / ".database.sql.tmp7",
        cloud / ".database.sql.tmp-copy",
        cloud / ".database.sql.tmp-restoring-journal",
        cloud / ".database.sql.tmp-import-abc123",
        cloud / ".database.sql.tmp-building",
    };
    for (const auto& file : kept) {
        writeFile(file, "kept");
    }
    const std::vector<fs::path> left = {
        cloud / ".database.sql.tmp-replacing-4",
        cloud / ".database.sql.tmp-replacing-5",
        cloud / ".database.sql.tmp-replacing-6",
        cloud / ".database.sql.tmp-replacing-7",
    };
    fs::create_directories(left[0]);
    writeFile(left[1] / "database.sql", "the backup before");
    writeFile(left[1] / "database.sql-journal", "its journal");
    writeFile(left[1] / ".database.sql.tmp-copy", "the new backup on its way");
    writeFile(left[2] / "database.sql-wal", "a WAL set aside beside no backup");
    writeFile(left[3] / ".database.sql.tmp-copy", "the new backup on its way, in part");

    KVLeftoverSweep::runAtStart();

    for (const auto& file : kept) {
        EXPECT_EQ(bytesOf(file), "kept") << file;
    }
    for (const auto& folder : left) {
        EXPECT_FALSE(fs::exists(folder)) << folder;
    }
    EXPECT_EQ(bytesOf(cloud / "database.sql"), "the backup");
}

}  // namespace
