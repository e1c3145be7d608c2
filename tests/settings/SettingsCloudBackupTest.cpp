#include "SettingsScreenTest.h"

#include <fstream>

#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVTableSettings.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/Reachability.h"
#include "settings/SettingsCloudBackup.h"
#include "settings/SettingsViewController.h"

class SettingsCloudBackupTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        auto& drive = platform::CloudDrive::defaultDrive();
        drive.setAvailable(true);
        drive.setSignedIn(true);
        platform::Reachability::setReachable(true);
        execute(
            "INSERT INTO LOG (log_id, exercise_name, weight, reps) VALUES (1, 'Bench Press', '80', '10')");
    }

    static SettingsCloudBackup::Files files() { return *SettingsCloudBackup::files(); }

    static void writeText(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST_F(SettingsCloudBackupTest, RestoreBringsBackTheBackedUpSetEvenOverAStaleTemporaryCopy) {
    writeText(files().temporary, "left from an earlier attempt");
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    ASSERT_TRUE(SettingsCloudBackup::isRestorableDatabase(files().cloud));

    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    writeText(files().local.string() + "-journal", "");
    ASSERT_FALSE(SettingsCloudBackup::restore(files()));
    EXPECT_TRUE(std::filesystem::exists(SettingsCloudBackup::keptFile(files())));
    ASSERT_TRUE(SettingsCloudBackup::repairRestoredDatabase(files().local));
    SettingsCloudBackup::confirmRestore(files());
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
    EXPECT_FALSE(std::filesystem::exists(SettingsCloudBackup::keptFile(files())));
    EXPECT_FALSE(std::filesystem::exists(files().local.string() + "-journal"));
}

TEST_F(SettingsCloudBackupTest, ADamagedCloudFileIsRefusedAndTheLocalDatabaseStays) {
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {{"not a database", "SQLite format 3 but nothing else"},
                   {"a database without the tables", ""}};
    for (const auto& cloud : damaged) {
        writeText(files().cloud, cloud.bytes);
        EXPECT_TRUE(SettingsCloudBackup::restore(files())) << cloud.what;
        EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80") << cloud.what;
        EXPECT_FALSE(std::filesystem::exists(SettingsCloudBackup::keptFile(files())));
    }
}

TEST_F(SettingsCloudBackupTest, TheScreenReportsEachOutcomeInItsOverlay) {
    auto settings = showSettings();
    platform::Reachability::setReachable(false);
    settings->backupToIcloud();
    settle();
    EXPECT_TRUE(driver_->shows("No internet connection"));
    EXPECT_FALSE(KVDefaults::standard().dateForKey("icloudBackupDate"));

    platform::Reachability::setReachable(true);
    advance(2.5);
    ASSERT_TRUE(driver_->tapText("Backup data to iCloud")) << driver_->lastResult().reason;
    ASSERT_TRUE(answerAlert("OK"));
    EXPECT_TRUE(driver_->shows("Backup success"));
    EXPECT_TRUE(KVDefaults::standard().dateForKey("icloudBackupDate"));

    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Restore success"));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");

    writeText(files().cloud, "garbage");
    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Error restoring backup"));
}

TEST_F(SettingsCloudBackupTest, TheDownloadWaitEndsWithTheRestoreError) {
    auto settings = showSettings();
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    platform::CloudDrive::defaultDrive().setDownloadStatus("database.sql",
                                                           platform::CloudDownloadStatus::NotDownloaded);
    platform::Reachability::setReachable(false);
    bool available = true;
    settings->downloadFileIfNotAvailable(files().cloud, [&available](bool result) { available = result; });
    advance(SettingsViewController::kDownloadTimeout + 1);
    EXPECT_FALSE(available);
    EXPECT_FALSE(settings->cloudTimer);
}
