#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/KVSchemaLadder.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "platform/foundation/FileLocations.h"
#include "support/CoreTestSupport.h"
#include "support/SmallFileSystem.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The database starts in Documents, where a fresh installation makes it.
class DatabaseMoveTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        execute("INSERT INTO LOG (exercise_name, notes) VALUES ('Squat', '" + std::string(5000, 'n') + "')");
        ASSERT_EQ(KVDatabase::databasePath(), documentsFile());
        original_ = bytesOf(documentsFile());
    }
    static fs::path documentsFile() { return platform::FileLocations::documents() / "database.sql"; }
    static fs::path groupFile() {
        return *platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID()) /
               "database.sql";
    }
    static std::vector<std::string> groupFolder() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(groupFile().parent_path())) {
            if (entry.path().filename().string().starts_with(".database") ||
                entry.path().filename().string().starts_with("database")) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string original_;
};

TEST_F(DatabaseMoveTest, TheDatabaseMovesIntoTheGroupContainerWhole) {
    EXPECT_TRUE(KVSchemaLadder::moveDatabaseToGroupContainer());
    EXPECT_EQ(KVDatabase::databasePath(), groupFile());
    EXPECT_FALSE(fs::exists(documentsFile()));
    EXPECT_EQ(bytesOf(groupFile()), original_);
    EXPECT_THAT(groupFolder(), ElementsAre("database.sql"));
}

// Without room for the copy the move says so and leaves the Documents file in use; with room
// the next move is whole.
TEST_F(DatabaseMoveTest, ACopyWithoutRoomIsReportedAndLeavesTheDocumentsFileInUse) {
    SmallFileSystem disk(groupFile().parent_path(), 1 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    disk.leaveFree(original_.size() / 2);
    EXPECT_FALSE(KVSchemaLadder::moveDatabaseToGroupContainer());
    EXPECT_EQ(KVDatabase::databasePath(), documentsFile());
    EXPECT_EQ(bytesOf(documentsFile()), original_);
    EXPECT_THAT(groupFolder(), ElementsAre());

    disk.freeSpace();
    EXPECT_TRUE(KVSchemaLadder::moveDatabaseToGroupContainer());
    EXPECT_EQ(bytesOf(groupFile()), original_);
    EXPECT_FALSE(fs::exists(documentsFile()));
}

// A kill during an earlier copy left the first part of the file in the group container.
TEST_F(DatabaseMoveTest, ACopyCutShortIsNeverPreferredAndIsReplacedAtTheNextMove) {
    for (const std::size_t length : {std::size_t{0}, std::size_t{100}, original_.size() / 2}) {
        SCOPED_TRACE(length);
        std::ofstream(groupFile(), std::ios::binary) << original_.substr(0, length);
        EXPECT_EQ(KVDatabase::databasePath(), documentsFile());
        EXPECT_THAT(rows("SELECT exercise_name FROM LOG"), ElementsAre("Squat"));

        EXPECT_TRUE(KVSchemaLadder::moveDatabaseToGroupContainer());

        EXPECT_EQ(KVDatabase::databasePath(), groupFile());
        EXPECT_EQ(bytesOf(groupFile()), original_);
        EXPECT_EQ(bytesOf(fs::path(groupFile()).concat(".damaged")), original_.substr(0, length));
        std::ofstream(documentsFile(), std::ios::binary) << original_;
        fs::remove(fs::path(groupFile()).concat(".damaged"));
    }
}

// Another edition sharing the group may have put its sound database there: the move leaves both.
TEST_F(DatabaseMoveTest, ASoundGroupFileStaysAndTheDocumentsFileIsKept) {
    fs::copy_file(documentsFile(), groupFile());
    execute("INSERT INTO LOG (exercise_name) VALUES ('Group only')");
    EXPECT_TRUE(KVSchemaLadder::moveDatabaseToGroupContainer());
    EXPECT_EQ(KVDatabase::databasePath(), groupFile());
    EXPECT_EQ(bytesOf(documentsFile()), original_);
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG ORDER BY log_id"), ElementsAre("Squat", "Group only"));
}

// Another program holds the group file while the move runs: a file that could not be read is
// neither passed over for the Documents file nor set aside, and the move waits for a start that
// can read it.
TEST_F(DatabaseMoveTest, AGroupFileThatCouldNotBeReadIsNeitherPassedOverNorSetAside) {
    fs::copy_file(documentsFile(), groupFile());
    execute("INSERT INTO LOG (exercise_name) VALUES ('Group only')");
    const auto group = bytesOf(groupFile());
    {
        const HeldWriteLock lock(groupFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        EXPECT_EQ(KVDatabase::databasePath(), groupFile());
        EXPECT_FALSE(KVSchemaLadder::moveDatabaseToGroupContainer());
        EXPECT_EQ(KVDatabase::databasePath(), groupFile());
    }
    EXPECT_EQ(bytesOf(groupFile()), group);
    EXPECT_EQ(bytesOf(documentsFile()), original_);
    EXPECT_THAT(groupFolder(), ElementsAre("database.sql"));
    EXPECT_TRUE(KVSchemaLadder::moveDatabaseToGroupContainer());
    EXPECT_THAT(rows("SELECT exercise_name FROM LOG ORDER BY log_id"), ElementsAre("Squat", "Group only"));
}

// The person links the group file to one of their own, on a folder that is away: the link is
// neither passed over for the Documents file nor replaced, and the move waits for its target.
TEST_F(DatabaseMoveTest, AGroupFileLinkedToNothingIsNeitherPassedOverNorReplaced) {
    const fs::path target = platform::FileLocations::dataDirectory() / "away" / "database.sql";
    fs::create_symlink(target, groupFile());
    EXPECT_EQ(KVDatabase::databasePath(), groupFile());
    EXPECT_FALSE(KVSchemaLadder::moveDatabaseToGroupContainer());
    EXPECT_EQ(fs::read_symlink(groupFile()), target);
    EXPECT_FALSE(fs::exists(target.parent_path()));
    EXPECT_EQ(bytesOf(documentsFile()), original_);
    EXPECT_THAT(groupFolder(), ElementsAre("database.sql"));
}

}  // namespace
