/*
 * Tests the cloud document container: where it lives and when it exists, which paths count as
 * cloud items, how a download starts depending on network reachability, and the localized errors a
 * failed start returns. SetUp clears any custom container directory and marks the network
 * reachable. TearDown restores reachability, so a test that cuts the network leaves the next one
 * unaffected. drive refers to the default drive throughout.
 */
#include "platform/services/CloudDrive.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/services/Reachability.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::CloudDownloadStatus;
using platform::CloudDrive;
using platform::FileManager;

class CloudDriveTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        CloudDrive::setContainerDirectory({});
        platform::Reachability::setReachable(true);
    }
    void TearDown() override {
        platform::Reachability::setReachable(true);
        FreshInstallation::TearDown();
    }

    CloudDrive& drive = CloudDrive::defaultDrive();
};

TEST_F(CloudDriveTest, TheContainerExistsOnlyWhileSignedInWithCloudDocumentsOn) {
    // With no custom directory, the container is the CloudDrive folder in the data directory; it
    // has no URL while the drive is unavailable or signed out.
    EXPECT_EQ(drive.URLForUbiquityContainerIdentifier(), dataDirectory() / "CloudDrive");
    drive.setAvailable(false);
    EXPECT_EQ(drive.URLForUbiquityContainerIdentifier(), std::nullopt);
    drive.setAvailable(true);
    drive.setSignedIn(false);
    EXPECT_EQ(drive.URLForUbiquityContainerIdentifier(), std::nullopt);
    EXPECT_FALSE(drive.isSignedIn()) << "kept in the data directory";
    drive.setSignedIn(true);

    // Setting a directory moves the container there and creates that folder.
    CloudDrive::setContainerDirectory(dataDirectory() / "elsewhere");
    EXPECT_EQ(drive.URLForUbiquityContainerIdentifier(), dataDirectory() / "elsewhere");
    EXPECT_TRUE(fs::is_directory(dataDirectory() / "elsewhere"));
}

TEST_F(CloudDriveTest, AnItemInTheContainerIsACloudItemOthersAreNotAndMissingOnesCannotBeRead) {
    const fs::path container = *drive.URLForUbiquityContainerIdentifier();
    std::ofstream(container / "database.sql") << "backup";
    std::ofstream(dataDirectory() / "local.sql") << "local";
    // True inside the container, false outside it, nullopt for a file that does not exist. A path
    // that leaves the container through .. counts as outside.
    EXPECT_EQ(drive.isUbiquitousItem(container / "database.sql"), true);
    EXPECT_EQ(drive.isUbiquitousItem(dataDirectory() / "local.sql"), false);
    EXPECT_EQ(drive.isUbiquitousItem(container / "missing.sql"), std::nullopt);
    EXPECT_EQ(drive.isUbiquitousItem(container / ".." / "local.sql"), false);
    EXPECT_EQ(drive.isDownloaded(container / "database.sql"), true);
}

TEST_F(CloudDriveTest, ANotDownloadedItemDownloadsWhenStartedWhileTheNetworkIsReachable) {
    const fs::path container = *drive.URLForUbiquityContainerIdentifier();
    const fs::path backup = container / "database.sql";
    std::ofstream(backup) << "backup";
    // startDownloadingUbiquitousItem returns an error, so false means it started. While
    // unreachable, the item stays not downloaded. Once reachable, it is downloaded at once and its
    // status entry is cleared. Both starts are counted, which gives 2.
    drive.setDownloadStatus("database.sql", CloudDownloadStatus::NotDownloaded);
    EXPECT_EQ(drive.isDownloaded(backup), false);

    platform::Reachability::setReachable(false);
    EXPECT_FALSE(drive.startDownloadingUbiquitousItem(backup));
    EXPECT_EQ(drive.isDownloaded(backup), false);
    platform::Reachability::setReachable(true);
    EXPECT_FALSE(drive.startDownloadingUbiquitousItem(backup));
    EXPECT_EQ(drive.isDownloaded(backup), true);
    EXPECT_EQ(drive.downloadsStarted(), 2);
    EXPECT_TRUE(drive.downloadStatuses().empty());

    // A missing file and a file outside the container each return an error.
    EXPECT_TRUE(drive.startDownloadingUbiquitousItem(container / "missing.sql"));
    std::ofstream(dataDirectory() / "local.sql") << "local";
    EXPECT_TRUE(drive.startDownloadingUbiquitousItem(dataDirectory() / "local.sql"));
}

TEST_F(CloudDriveTest, ABackupReplacesTheCloudCopyThroughTheTemporaryFolder) {
    const fs::path local = platform::FileLocations::documents() / "database.sql";
    const fs::path temporary = FileManager::temporaryDirectory() / "database.sql";
    const fs::path cloudCopy = *drive.URLForUbiquityContainerIdentifier() / "database.sql";
    std::ofstream(cloudCopy) << "older backup";
    std::ofstream(local) << "today";

    // copyItem and replaceItem also return an error, so false is success. The new backup goes to
    // the temporary folder and is then swapped in for the cloud copy. The cloud copy keeps its
    // cloud status and now reads the new text, while the local file remains.
    ASSERT_FALSE(FileManager::copyItem(local, temporary));
    ASSERT_FALSE(FileManager::replaceItem(cloudCopy, temporary, "database.sql"));
    EXPECT_EQ(drive.isUbiquitousItem(cloudCopy), true);
    std::ifstream stream(cloudCopy);
    std::string text;
    std::getline(stream, text);
    EXPECT_EQ(text, "today");
    EXPECT_TRUE(fs::exists(local));
}

TEST_F(CloudDriveTest, ADownloadThatCannotStartSaysWhyInThePersonsLanguage) {
    // Setting the system language and reloading the string tables makes error texts come out in
    // German, with the file name in German quotation marks.
    platform::Locale::setSystemLanguages({"de"});
    platform::Bundle::main().reloadStringTables();
    std::ofstream(dataDirectory() / "local.sql") << "local";
    const auto outside = drive.startDownloadingUbiquitousItem(dataDirectory() / "local.sql");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->localizedDescription, "Die Datei \u201elocal.sql\u201c konnte nicht geladen werden.");
    EXPECT_EQ(outside->localizedFailureReason, "Das Objekt befindet sich nicht im Cloud-Container.");
    const auto missing = drive.startDownloadingUbiquitousItem(dataDirectory() / "missing.sql");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->localizedFailureReason, "Die Datei existiert nicht.");
}

}  // namespace
