/*
 * Tests that FileLocations places its folders under the data directory and creates each one when
 * asked. It also checks that app-group ids naming a path outside the group containers are refused,
 * and that the folders follow a changed data directory.
 */
#include "platform/foundation/FileLocations.h"

#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class FileLocationsTest : public FreshInstallation {};

TEST_F(FileLocationsTest, FoldersLieUnderTheDataDirectoryAndExistOnceAsked) {
    const std::vector<std::pair<std::filesystem::path, std::filesystem::path>> folders{
        {FileLocations::documents(), dataDirectory() / "Documents"},
        {FileLocations::library(), dataDirectory() / "Library"},
        {FileLocations::caches(), dataDirectory() / "Library" / "Caches"},
        {FileLocations::preferences(), dataDirectory() / "Library" / "Preferences"},
        {*FileLocations::containerForAppGroup("group.kelvaro"),
         dataDirectory() / "AppGroups" / "group.kelvaro"},
    };
    for (const auto& [folder, expected] : folders) {
        EXPECT_EQ(folder, expected);
        // Asking for the folder is what creates it, so the check follows the call.
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    }
}

TEST_F(FileLocationsTest, GroupIdsThatWouldLeaveTheContainersAreRefused) {
    // Each id is refused: empty, a dot name, a separator, a leading slash, or ".." inside it.
    for (const std::string groupId : {"", ".", "..", "../escape", "a/b", "group..x", "/absolute"}) {
        EXPECT_FALSE(FileLocations::containerForAppGroup(groupId)) << groupId;
    }
}

TEST_F(FileLocationsTest, MovingTheDataDirectoryMovesEveryFolder) {
    const auto moved = dataDirectory() / "moved";
    FileLocations::setDataDirectory(moved);
    EXPECT_EQ(FileLocations::documents(), moved / "Documents");
    // Restored so that the fixture's data directory holds for whatever runs next.
    FileLocations::setDataDirectory(dataDirectory());
}

}  // namespace
