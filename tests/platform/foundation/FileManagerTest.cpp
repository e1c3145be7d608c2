#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/Locale.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::FileManager;

using FileManagerTest = FreshInstallation;

void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::trunc) << text;
}

std::string read(const fs::path& file) {
    const auto bytes = platform::FileContents::read(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

TEST_F(FileManagerTest, CopyNeedsASourceAndAFreeDestination) {
    const fs::path source = dataDirectory() / "database.sql";
    const fs::path copy = dataDirectory() / "copy.sql";
    const auto missing = FileManager::copyItem(source, copy);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->localizedFailureReason, "The file doesn\u2019t exist.");

    write(source, "new");
    EXPECT_FALSE(FileManager::copyItem(source, copy));
    EXPECT_EQ(read(copy), "new");

    write(copy, "left from an earlier attempt");
    const auto taken = FileManager::copyItem(source, copy);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->localizedFailureReason, "A file or folder with the same name already exists.");
    EXPECT_EQ(read(copy), "left from an earlier attempt");
}

TEST_F(FileManagerTest, ReplaceMovesTheNewItemIntoPlaceAndLeavesNoBackupBehind) {
    const fs::path folder = dataDirectory() / "cloud";
    fs::create_directories(folder);
    const fs::path original = folder / "database.sql";
    const fs::path newItem = dataDirectory() / "new.sql";

    write(newItem, "first");
    EXPECT_FALSE(FileManager::replaceItem(original, newItem, "database.sql")) << "no original yet";
    write(newItem, "second");
    EXPECT_FALSE(FileManager::replaceItem(original, newItem, "database.sql"));

    EXPECT_EQ(read(original), "second");
    EXPECT_FALSE(fs::exists(newItem));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(FileManager::replaceItem(original, newItem, "database.sql")) << "the new item is gone";
    EXPECT_EQ(read(original), "second");
}

TEST_F(FileManagerTest, AFailedReplacementKeepsTheOriginal) {
    const fs::path original = dataDirectory() / "database.sql";
    write(original, "kept");
    const fs::path newFolder = dataDirectory() / "folder";
    fs::create_directories(newFolder / "inside");
    const auto error = FileManager::replaceItem(original / "below-a-file", newFolder, "database.sql");
    EXPECT_TRUE(error);
    EXPECT_EQ(read(original), "kept");
    EXPECT_TRUE(fs::exists(newFolder));
}

TEST_F(FileManagerTest, FailuresReadInThePersonsLanguage) {
    platform::Locale::setSystemLanguages({"de"});
    platform::Bundle::main().reloadStringTables();
    const fs::path source = dataDirectory() / "database.sql";
    write(source, "data");
    const fs::path taken = dataDirectory() / "copy.sql";
    write(taken, "left from an earlier attempt");
    struct Case {
        std::string what;
        std::optional<platform::FileError> error;
        std::string description;
        std::string reason;
    };
    const std::string folder = dataDirectory().filename().string();
    const std::vector<Case> cases = {
        {"copy onto an item", FileManager::copyItem(source, taken),
         "„"
         "database.sql“ konnte nicht nach „" +
             folder + "“ kopiert werden, da bereits ein Objekt mit demselben Namen existiert.",
         "Es existiert bereits eine Datei oder ein Ordner mit demselben Namen."},
        {"copy into no folder", FileManager::copyItem(source, dataDirectory() / "none" / "copy.sql"),
         "„"
         "database.sql“ konnte nicht nach „none“ kopiert werden.",
         "Datei oder Verzeichnis nicht gefunden."},
        {"replace below a file", FileManager::replaceItem(source / "below-a-file", taken, "copy.sql"),
         "Die Datei „"
         "below-a-file“ konnte nicht ersetzt werden.",
         "Ist kein Verzeichnis."},
        {"copy of nothing", FileManager::copyItem(dataDirectory() / "none.sql", taken),
         "Die Datei „none.sql“ konnte nicht geöffnet werden, da sie nicht existiert.",
         "Die Datei existiert nicht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.error);
        EXPECT_EQ(c.error->localizedDescription, c.description);
        EXPECT_EQ(c.error->localizedFailureReason, c.reason);
    }
}

TEST_F(FileManagerTest, ModificationDateOfAnItemOrNone) {
    EXPECT_EQ(FileManager::modificationDate(dataDirectory() / "none"), std::nullopt);
    write(dataDirectory() / "file", "x");
    const auto date = FileManager::modificationDate(dataDirectory() / "file");
    ASSERT_TRUE(date);
    EXPECT_NEAR(date->secondsSince1970, static_cast<double>(std::time(nullptr)), 60);
    EXPECT_FALSE(FileManager::removeItem(dataDirectory() / "file"));
    EXPECT_TRUE(FileManager::removeItem(dataDirectory() / "file"));
}

}  // namespace
