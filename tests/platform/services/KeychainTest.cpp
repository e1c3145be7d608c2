/*
 * Checks the per-service key store against a fresh installation. Values persist by key across
 * instances, files get owner-only permissions and the default folder sits beside the data
 * directory. Any service name maps to a file inside the folder, and broken or blocked files give
 * empty reads or false.
 */
#include "platform/services/Keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::Data;
using platform::FileLocations;
using platform::Keychain;

// The folder is set only after the base SetUp, since dataDirectory() belongs to the fresh
// installation. It is cleared before the base TearDown so the next test starts from the default
// folder.
class KeychainTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        Keychain::setFolder(dataDirectory() / "Keychain");
    }
    void TearDown() override {
        Keychain::setFolder({});
        FreshInstallation::TearDown();
    }
};

// Keeps only the permission bits of st_mode: a regular file with mode 0100600 gives 0600. A failed
// stat is reported with its path and leaves the zeroed status, giving 0.
mode_t permissionsOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

TEST_F(KeychainTest, KeepsTextsListsAndDataByKeyUntilRemoved) {
    Keychain keychain("Kelvaro");
    EXPECT_EQ(keychain.stringForKey("PWcount"), std::nullopt);
    ASSERT_TRUE(keychain.setString("0", "PWcount"));
    ASSERT_TRUE(keychain.setString("1", "PWcount"));
    ASSERT_TRUE(keychain.setStringArray({"2", "", "Beginner"}, "Workout-1"));
    ASSERT_TRUE(keychain.setData(Data{0, 1, 255}, "nextDateForFitnessTest"));

    // A second instance for the same service sees the first one's writes, and the second setString
    // replaced "0" with "1".
    const Keychain again("Kelvaro");
    EXPECT_EQ(again.stringForKey("PWcount"), "1");
    EXPECT_EQ(again.stringArrayForKey("Workout-1"), (std::vector<std::string>{"2", "", "Beginner"}));
    EXPECT_EQ(again.dataForKey("nextDateForFitnessTest"), (Data{0, 1, 255}));
    EXPECT_EQ(again.dataForKey("PWcount"), std::nullopt) << "a text is no data";
    EXPECT_EQ(Keychain("Other").stringForKey("PWcount"), std::nullopt) << "services are apart";

    // Removing an absent key still answers true. The instance built earlier sees the removal,
    // leaving the list and the data entry as the two items.
    ASSERT_TRUE(keychain.removeItemForKey("PWcount"));
    ASSERT_TRUE(keychain.removeItemForKey("never stored"));
    EXPECT_EQ(again.stringForKey("PWcount"), std::nullopt);
    EXPECT_EQ(again.items().size(), 2u);
}

TEST_F(KeychainTest, OnlyTheUserCanReadItAndNoTemporaryFileStays) {
    Keychain keychain("Kelvaro");
    ASSERT_TRUE(keychain.setString("12", "weight0"));
    ASSERT_TRUE(keychain.setString("3", "weight1"));
    // After two writes the folder holds only the store file, so no temporary file from writing
    // stays behind.
    EXPECT_EQ(permissionsOf(keychain.file()), 0600u);
    EXPECT_EQ(permissionsOf(keychain.file().parent_path()), 0700u);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(keychain.file().parent_path())) {
        files.push_back(entry.path());
    }
    EXPECT_EQ(files, std::vector<fs::path>{keychain.file()});
    EXPECT_EQ(Keychain::services(), std::vector<std::string>{"Kelvaro"});
}

TEST_F(KeychainTest, DefaultFolderLiesBesideTheDataDirectoryAndOutlivesItsReset) {
    FileLocations::setDataDirectory(dataDirectory() / "installation");
    // Clearing the folder derives a default from the data directory: installation gives the
    // sibling installation-keychain. This is why removing the data directory keeps the value.
    Keychain::setFolder({});
    EXPECT_EQ(Keychain::folder(), dataDirectory() / "installation-keychain");

    ASSERT_TRUE(Keychain("Kelvaro").setString("7", "PWcount"));
    fs::remove_all(dataDirectory() / "installation");
    EXPECT_EQ(Keychain("Kelvaro").stringForKey("PWcount"), "7");
}

TEST_F(KeychainTest, ServiceNamesCannotLeaveTheFolder) {
    // Names with slashes or dot forms still put the file directly in the folder. services()
    // returns them as given; sorting makes the comparison independent of listing order.
    for (const std::string service : {"../escape", "a/b", ".hidden", ".."}) {
        Keychain keychain(service);
        ASSERT_TRUE(keychain.setString("x", "key")) << service;
        EXPECT_EQ(keychain.file().parent_path(), Keychain::folder()) << service;
        EXPECT_EQ(keychain.stringForKey("key"), "x") << service;
    }
    auto services = Keychain::services();
    std::sort(services.begin(), services.end());
    EXPECT_EQ(services, (std::vector<std::string>{"..", "../escape", ".hidden", "a/b"}));
}

TEST_F(KeychainTest, AnUnreadableFileReadsAsEmptyAndIsReplacedByTheNextWrite) {
    Keychain keychain("Kelvaro");
    ASSERT_TRUE(keychain.setString("1", "PWcount"));
    std::ofstream(keychain.file(), std::ios::trunc) << "not a property list";
    EXPECT_EQ(keychain.stringForKey("PWcount"), std::nullopt);
    ASSERT_TRUE(keychain.setString("2", "PWcount"));
    EXPECT_EQ(keychain.stringForKey("PWcount"), "2");
}

TEST_F(KeychainTest, AWriteThatCannotLandAnswersFalse) {
    // A regular file occupies the folder path, so the folder cannot be created and setString
    // answers false.
    Keychain::setFolder(dataDirectory() / "file-in-the-way");
    std::ofstream(dataDirectory() / "file-in-the-way") << "x";
    EXPECT_FALSE(Keychain("Kelvaro").setString("1", "PWcount"));
}

}  // namespace
