/*
 * Checks the key-value preference store through its file on disk. It covers values of every kind
 * surviving resetAll, which acts as a restart so the next standardUserDefaults reads back what was
 * saved. Further cases cover the XML property list named after the bundle identifier, autosave
 * without synchronize, and typed readers with their conversions. Registered defaults that are read
 * but never written, and app-group suites with files of their own, are checked too. So are writes
 * after the data directory is removed or replaced, a broken file, and concurrent writers.
 */
#include "platform/foundation/UserDefaults.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileLocations.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class UserDefaultsTest : public FreshInstallation {
protected:
    // The bundle identifier is cleared before the base teardown so the next test starts with the
    // unnamed store file again.
    void TearDown() override {
        Bundle::main().setBundleIdentifier("");
        FreshInstallation::TearDown();
    }

    static std::string contentsOf(const std::filesystem::path& file) {
        std::ifstream stream(file);
        std::ostringstream text;
        text << stream.rdbuf();
        return text.str();
    }
};

// Each value kind with an edge. 9007199254740993 is 2^53 + 1, which no double holds, so it must
// stay an integer. 30.0 must stay a real, 0.1 must round-trip exactly, the text holds a non-ASCII
// dash, and the data includes bytes 0 and 255.
const Dictionary everyType{
    {"flag", true},
    {"negative", -42},
    {"large", 9007199254740993LL},
    {"ratio", 0.1},
    {"whole real", 30.0},
    {"text", "Kniebeuge – 100 kg"},
    {"empty text", ""},
    {"date", Date{1.5e9 + 3600}},
    {"data", Data{0, 1, 254, 255}},
    {"list", List{1, "two", List{3.5}}},
    {"dictionary", Dictionary{{"nested", Dictionary{{"deep", false}}}, {"items", List{}}}},
};

TEST_F(UserDefaultsTest, EveryValueTypeSurvivesARestart) {
    for (const auto& [key, value] : everyType) {
        UserDefaults::standardUserDefaults().setObject(key, value);
    }
    ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());

    // After the reload every key must compare equal to what was set, and the whole dictionary must
    // match with nothing added.
    UserDefaults::resetAll();

    auto& reloaded = UserDefaults::standardUserDefaults();
    for (const auto& [key, value] : everyType) {
        EXPECT_EQ(reloaded.objectForKey(key), value) << key;
    }
    EXPECT_EQ(reloaded.dictionaryRepresentation(), everyType);
}

TEST_F(UserDefaultsTest, StandardStoreIsAnXmlPropertyListNamedAfterTheBundle) {
    UserDefaults::standardUserDefaults().setInteger("answer", 42);
    ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());
    // With no bundle identifier the store uses a default file name inside the preferences folder.
    const auto unnamed = FileLocations::preferences() / "kelvaro.plist";
    EXPECT_EQ(UserDefaults::standardUserDefaults().filePath(), unnamed);

    Bundle::main().setBundleIdentifier("com.example.logbook");
    UserDefaults::standardUserDefaults().setBool("named", true);
    ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());

    const auto named = FileLocations::preferences() / "com.example.logbook.plist";
    EXPECT_EQ(UserDefaults::standardUserDefaults().filePath(), named);
    EXPECT_NE(contentsOf(unnamed).find("<key>answer</key>"), std::string::npos);
    // rfind from position 0 only matches at the start, so the new file must begin with the XML
    // declaration.
    EXPECT_EQ(contentsOf(named).rfind("<?xml", 0), 0u);
    // Once the identifier changes, the store switches to the new file and no longer sees keys kept
    // in the old one, which still holds them.
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("answer"));
}

TEST_F(UserDefaultsTest, ChangesReachTheFileWithoutSynchronize) {
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("unsynchronized", "kept");
    // Polls every 10 ms for up to 10 seconds until the autosave has written the key, then requires
    // the stored string in the file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (contentsOf(defaults.filePath()).find("unsynchronized") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(contentsOf(defaults.filePath()).find("<string>kept</string>"), std::string::npos);
}

TEST_F(UserDefaultsTest, AbsentKeyDiffersFromStoredZero) {
    auto& defaults = UserDefaults::standardUserDefaults();
    // An absent key reads as no object, integer 0, false and no string, yet a stored 0 must come
    // back after the reload as a present integer 0.
    EXPECT_FALSE(defaults.objectForKey("count"));
    EXPECT_EQ(defaults.integerForKey("count"), 0);
    EXPECT_FALSE(defaults.boolForKey("count"));
    EXPECT_FALSE(defaults.stringForKey("count"));

    defaults.setInteger("count", 0);
    UserDefaults::resetAll();

    EXPECT_EQ(UserDefaults::standardUserDefaults().objectForKey("count"), Value(0));
}

TEST_F(UserDefaultsTest, TypedReadersConvertLikeThePlatform) {
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setString("yes", "YES");
    defaults.setString("number text", "12");
    defaults.setDouble("real", 2.5);
    defaults.setInteger("integer", 30);
    defaults.setObject("date", Date{0});
    defaults.setObject("list", List{"en"});

    EXPECT_TRUE(defaults.boolForKey("yes"));
    EXPECT_EQ(defaults.integerForKey("number text"), 12);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("number text"), 12);
    // Readers convert across kinds: "YES" is true, "12" parses as 12, 2.5 truncates to 2, and
    // numbers give text. A date has no text, and dateForKey, arrayForKey and dictionaryForKey each
    // accept only their own kind.
    EXPECT_EQ(defaults.integerForKey("real"), 2);
    EXPECT_EQ(defaults.stringForKey("integer"), "30");
    EXPECT_EQ(defaults.stringForKey("real"), "2.5");
    EXPECT_FALSE(defaults.stringForKey("date"));
    EXPECT_EQ(defaults.dateForKey("date"), Date{0});
    EXPECT_FALSE(defaults.dateForKey("real"));
    EXPECT_EQ(defaults.arrayForKey("list"), List{"en"});
    EXPECT_FALSE(defaults.arrayForKey("yes"));
    EXPECT_FALSE(defaults.dictionaryForKey("list"));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreSeenButNeverStored) {
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.registerDefaults({{"units", "kg"}, {"rest", 90}});
    defaults.setInteger("rest", 120);

    EXPECT_EQ(defaults.stringForKey("units"), "kg");
    EXPECT_EQ(defaults.integerForKey("rest"), 120);
    // Registered values appear in dictionaryRepresentation beside stored ones, and a stored value
    // wins, so rest reads 120 rather than 90.
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Dictionary{{"units", "kg"}, {"rest", 120}}));

    defaults.removeObjectForKey("rest");
    // Removing the stored value uncovers the registered 90 again.
    EXPECT_EQ(defaults.integerForKey("rest"), 90);

    defaults.setBool("stored", true);
    UserDefaults::resetAll();
    // After the reload only the stored key remains, so registrations are never written to the
    // file.
    EXPECT_EQ(UserDefaults::standardUserDefaults().dictionaryRepresentation(),
              (Dictionary{{"stored", true}}));
}

TEST_F(UserDefaultsTest, SuiteLivesInTheAppGroupContainerApartFromTheStandardStore) {
    auto& suite = UserDefaults::suite("group.kelvaro.shared");
    suite.setString("shared", "with watch");

    // A suite's file sits in AppGroups/<name>/Library/Preferences/<name>.plist under the data
    // directory, and the same name always returns the same object.
    EXPECT_EQ(suite.filePath(), dataDirectory() / "AppGroups" / "group.kelvaro.shared" / "Library" /
                                    "Preferences" / "group.kelvaro.shared.plist");
    EXPECT_EQ(&UserDefaults::suite("group.kelvaro.shared"), &suite);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("shared"));
    UserDefaults::resetAll();
    EXPECT_EQ(UserDefaults::suite("group.kelvaro.shared").stringForKey("shared"), "with watch");
}

TEST_F(UserDefaultsTest, ReferencesFromBeforeResetAllStayUsable) {
    auto& before = UserDefaults::standardUserDefaults();
    UserDefaults::resetAll();
    // A reference taken before resetAll must still read and write.
    before.setInteger("late", 1);
    EXPECT_EQ(before.integerForKey("late"), 1);
    // Written now, or the autosave would write it after the data directory is gone.
    EXPECT_TRUE(before.synchronize());
}

TEST_F(UserDefaultsTest, AWriteAfterTheDataDirectoryWasRemovedLeavesNothing) {
    auto& standard = UserDefaults::standardUserDefaults();
    auto& suite = UserDefaults::suite("group.kelvaro.shared");
    for (UserDefaults* defaults : {&standard, &suite}) {
        SCOPED_TRACE(defaults->filePath());
        defaults->setBool("late", true);
        // Removing the data directory before synchronize must make the write fail without
        // recreating the directory, for the standard store and the suite alike.
        std::filesystem::remove_all(dataDirectory());

        EXPECT_FALSE(defaults->synchronize());
        EXPECT_FALSE(std::filesystem::exists(dataDirectory()));
    }
}

TEST_F(UserDefaultsTest, AFreshDataDirectoryGetsAFreshStore) {
    UserDefaults::standardUserDefaults().setBool("old installation", true);
    const auto otherDirectory = dataDirectory() / "other";
    // A new data directory must give a store without the old installation's keys.
    FileLocations::setDataDirectory(otherDirectory);

    EXPECT_FALSE(UserDefaults::standardUserDefaults().objectForKey("old installation"));
    // The original directory is put back so the fixture cleans up the right place.
    FileLocations::setDataDirectory(dataDirectory());
}

TEST_F(UserDefaultsTest, UnreadableFileStartsEmpty) {
    // Truncated XML is read as an empty store, and a later write replaces it and survives the
    // reload.
    std::ofstream(FileLocations::preferences() / "kelvaro.plist") << "<plist><dict><key>broken";
    EXPECT_TRUE(UserDefaults::standardUserDefaults().dictionaryRepresentation().empty());
    UserDefaults::standardUserDefaults().setBool("recovered", true);
    UserDefaults::resetAll();
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey("recovered"));
}

TEST_F(UserDefaultsTest, ThreadsWritingDistinctKeysLoseNothing) {
    constexpr int threadCount = 8;
    constexpr int keysPerThread = 40;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread) {
        // 8 threads each write 40 distinct keys, 320 in all, with a read between writes. After the
        // reload all 320 must be present, the last being key-7-39 with value 39.
        threads.emplace_back([thread] {
            for (int key = 0; key < keysPerThread; ++key) {
                auto& defaults = UserDefaults::standardUserDefaults();
                defaults.setInteger("key-" + std::to_string(thread) + "-" + std::to_string(key), key);
                defaults.boolForKey("key-0-0");
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }

    UserDefaults::resetAll();
    auto& reloaded = UserDefaults::standardUserDefaults();
    EXPECT_EQ(reloaded.dictionaryRepresentation().size(), std::size_t{threadCount * keysPerThread});
    EXPECT_EQ(reloaded.integerForKey("key-7-39"), 39);
}

}  // namespace
