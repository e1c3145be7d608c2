// Something other than a regular file where the program keeps one of its own files: a FIFO (that
// nothing writes into), reached by every reader and writer of that file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/KVLadderCheckpoint.h"
#include "core/DatabaseChangeStamp.h"
#include "core/KVConstants.h"
#include "core/KVReview.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthObjectType.h"
#include "platform/services/HealthStoreDatabase.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "support/FifoInTheWay.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

struct OwnFile {
    std::string name;
    std::function<fs::path()> path;
    // Reads the file, and writes it where the reader's next step is a write in place.
    std::function<void()> use;
};

fs::path ladderCheckpoint() {
    return platform::FileLocations::preferences() / "app.kelvaro.velde.ladder";
}

// The journal beside a database that holds a row, where SQLite looks for a journal to play back.
fs::path journalOfDatabaseWithARow(const fs::path& database) {
    fs::create_directories(database.parent_path());
    sqlite3* connection = nullptr;
    sqlite3_open(database.c_str(), &connection);
    sqlite3_exec(connection,
                 "CREATE TABLE IF NOT EXISTS EXERCISE (name TEXT); INSERT INTO EXERCISE VALUES ('Squat')",
                 nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    return database.string() + "-journal";
}

platform::WatchPeer& watch() {
    return platform::WatchSession::defaultSession().peer();
}

const std::vector<OwnFile>& ownFiles() {
    static const std::vector<OwnFile> files = {
        {"settings", [] { return platform::UserDefaults::standardUserDefaults().filePath(); },
         [] { EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().objectForKey("DBversion")); }},
        {"the app group's settings",
         [] { return platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID()).filePath(); },
         [] {
             EXPECT_TRUE(platform::UserDefaults::suite(KVConstants::sharedInstance().appGroupID())
                             .dictionaryRepresentation()
                             .empty());
         }},
        {"the analytics log", [] { return platform::Analytics::logFilePath(); },
         [] {
             platform::Analytics::startSession("key");
             platform::Analytics::logEvent("Event");
             platform::Analytics::endSession();
         }},
        {"the device's identifier", [] { return platform::FileLocations::library() / "identifierForVendor"; },
         [] { EXPECT_EQ(platform::Device::identifierForVendor().size(), 36u); }},
        {"the watch's settings", [] { return watch().folder() / "defaults.plist"; },
         [] { EXPECT_TRUE(watch().defaults().empty()); }},
        {"the journal of the watch's copy", [] { return journalOfDatabaseWithARow(watch().databasePath()); },
         [] { watch().sendQuery("UPDATE EXERCISE SET name = 'Front Squat'"); }},
        {"the journal of the health store",
         [] { return journalOfDatabaseWithARow(platform::HealthStoreDatabase::defaultFile()); },
         [] {
             platform::HealthStoreDatabase store(platform::HealthStoreDatabase::defaultFile());
             EXPECT_EQ(store.count(platform::HealthObjectType::workoutType()), 0u);
         }},
        {"the notifications", [] { return platform::UserNotificationCenter::stateFile(); },
         [] {
             EXPECT_TRUE(platform::UserNotificationCenter::currentNotificationCenter()
                             .pendingNotifications()
                             .empty());
         }},
        {"the review file", [] { return KVReview::reviewPath(); },
         [] { EXPECT_EQ(KVReview::defaultReview().load(), nullptr); }},
        {"the ladder's checkpoint", ladderCheckpoint,
         [] {
             const KVLadderCheckpoint checkpoint(ladderCheckpoint());
             EXPECT_FALSE(checkpoint.load());
             EXPECT_FALSE(checkpoint.store(3));
         }},
        {"a database whose changes are watched",
         [] { return platform::FileLocations::documents() / "watched.sql"; },
         [] {
             const fs::path database = platform::FileLocations::documents() / "watched.sql";
             EXPECT_EQ(DatabaseChangeStamp::of(database), DatabaseChangeStamp());
         }},
    };
    return files;
}

using FilesInTheWayTest = FreshInstallation;

// A FIFO there blocked the program in an open for good. Each reader now takes it as a file it
// cannot read, each writer in place as one it cannot write, and the FIFO stays.
TEST_F(FilesInTheWayTest, AFifoWhereTheProgramKeepsAFileIsNeitherWaitedForNorRemoved) {
    for (const auto& file : ownFiles()) {
        SCOPED_TRACE(file.name);
        const fs::path path = file.path();
        const FifoInTheWay fifo(path);
        EXPECT_TRUE(fifo.endsAtOnce(file.use));
        EXPECT_TRUE(fifo.isStillThere());
        fs::remove(path);
    }
}

}  // namespace
