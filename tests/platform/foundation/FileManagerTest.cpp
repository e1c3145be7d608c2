/*
 * Exercises FileManager's copy, replace, interrupted-replacement recovery and leftover-folder
 * cleanup against real files under each test's data directory. Most tests record the entries below
 * a folder with entriesBelow, make one call, and compare the entries afterwards. They loop over
 * kinds of entries under SCOPED_TRACE and clean the path after each pass, so every pass starts
 * from the same state. FileManagerReplaceTest adds an "elsewhere" tree whose file, folder and FIFO
 * can be link targets, so writes through a link show up there. The database tests add -journal,
 * -wal and -shm companions, and recreate or snapshot the states a kill could leave, then run
 * recoverInterruptedReplacement before removeLeftBackupFolders.
 */
#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileRename.h"
#include "platform/foundation/Locale.h"
#include "support/AnotherFileSystem.h"
#include "support/FolderEntries.h"
#include "support/SmallFileSystem.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::FileManager;

using FileManagerTest = FreshInstallation;

// Truncates, so writing again in a loop replaces the earlier text. The temporary stream is closed
// at the end of the statement, so the bytes are on disk before the next line reads them. If the
// parent folder is missing, the open fails quietly and nothing is written.
void write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::trunc) << text;
}

std::string read(const fs::path& file) {
    const auto bytes = platform::FileContents::read(file);
    // A missing or unreadable file gives "<missing>" instead of throwing, so it fails any
    // comparison with expected text and stays distinct from an empty file, which reads as "".
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// A folder for the original, and a person's files elsewhere that links in it may lead to.
class FileManagerReplaceTest : public FreshInstallation {
protected:
    void SetUp() override {
        // The base setup runs first because every path below is built from dataDirectory().
        FreshInstallation::SetUp();
        fs::create_directories(folder());
        fs::create_directories(elsewhere() / "folder");
        write(elsewhere() / "folder" / "database.sql", "mine");
        write(elsewhere() / "file.sql", "mine");
        // A fatal assertion in SetUp ends the setup, and gtest then skips the test body rather
        // than running it without the FIFO.
        ASSERT_EQ(mkfifo((elsewhere() / "pipe").c_str(), 0600), 0);
    }

    fs::path folder() const { return dataDirectory() / "cloud"; }
    fs::path elsewhere() const { return dataDirectory() / "elsewhere"; }
    fs::path original() const { return folder() / "database.sql"; }
    fs::path newItem() const { return dataDirectory() / "new.sql"; }
    // Builds the working-folder name the replacement uses beside the original. For example,
    // workingFolder(3) gives cloud/.database.sql.tmp-replacing-3. Tests occupy or fake these
    // names.
    fs::path workingFolder(int number) const {
        return folder() / (".database.sql.tmp-replacing-" + std::to_string(number));
    }

    // Pairs a label for SCOPED_TRACE with a maker that creates that kind of entry at a given path.
    struct Entry {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    // The kinds of entries that are no regular file, each made at a given path.
    std::vector<Entry> entriesThatAreNoFile() const {
        // The link makers capture this and point into elsewhere(), so any write through a link
        // changes entriesBelow(elsewhere()). The FIFO maker asserts inside a void lambda, so a
        // failed mkfifo only ends that maker.
        return {
            {"a folder",
             [](const fs::path& at) {
                 fs::create_directory(at);
                 write(at / "mine.txt", "mine");
             }},
            {"a link to a folder",
             [this](const fs::path& at) { fs::create_directory_symlink(elsewhere() / "folder", at); }},
            {"a pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
            {"a link to a pipe",
             [this](const fs::path& at) { fs::create_symlink(elsewhere() / "pipe", at); }},
            {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }},
        };
    }
};

TEST_F(FileManagerTest, CopyNeedsASourceAndAFreeDestination) {
    // copyItem returns an empty optional on success and a FileError otherwise, which is why
    // success is checked with EXPECT_FALSE.
    const fs::path source = dataDirectory() / "database.sql";
    const fs::path copy = dataDirectory() / "copy.sql";
    const auto missing = FileManager::copyItem(source, copy);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->localizedFailureReason, "The file doesn\u2019t exist.");

    write(source, "new");
    EXPECT_FALSE(FileManager::copyItem(source, copy));
    EXPECT_EQ(read(copy), "new");

    // The existing destination is refused, not overwritten; the check on the next lines confirms
    // its bytes stay.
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
    // With no original yet, the call simply moves the new item into place.
    EXPECT_FALSE(FileManager::replaceItem(original, newItem, "database.sql")) << "no original yet";
    write(newItem, "second");
    EXPECT_FALSE(FileManager::replaceItem(original, newItem, "database.sql"));

    EXPECT_EQ(read(original), "second");
    EXPECT_FALSE(fs::exists(newItem));
    // Exactly one entry in the folder shows that no backup or working folder remains after two
    // replacements.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // The new item was moved away by the earlier call, so a third call has nothing to bring. It
    // returns an error and leaves the original as it was.
    EXPECT_TRUE(FileManager::replaceItem(original, newItem, "database.sql")) << "the new item is gone";
    EXPECT_EQ(read(original), "second");
}

TEST_F(FileManagerTest, AFailedReplacementKeepsTheOriginal) {
    const fs::path original = dataDirectory() / "database.sql";
    write(original, "kept");
    const fs::path newFolder = dataDirectory() / "folder";
    fs::create_directories(newFolder / "inside");
    // The target lies under a regular file, so it can never exist. This forces a failure after
    // which both the real file and the new folder must remain.
    const auto error = FileManager::replaceItem(original / "below-a-file", newFolder, "database.sql");
    EXPECT_TRUE(error);
    EXPECT_EQ(read(original), "kept");
    EXPECT_TRUE(fs::exists(newFolder));
}

// Replacing a folder would take all it holds, and a pipe or a device is no file of the program's: the
// replacement is refused, and nothing in the original's folder or where a link leads changes.
TEST_F(FileManagerReplaceTest, AnOriginalThatIsNoFileIsRefusedAndNothingChanges) {
    for (const auto& entry : entriesThatAreNoFile()) {
        SCOPED_TRACE(entry.what);
        // Each kind is created at the original's own path, and remove_all at the end of the pass
        // clears it for the next kind.
        entry.make(original());
        write(newItem(), "new");
        const auto inFolder = entriesBelow(folder());
        const auto inElsewhere = entriesBelow(elsewhere());

        const auto error = FileManager::replaceItem(original(), newItem(), "database.sql");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedDescription,
                  "The file \u201cdatabase.sql\u201d couldn\u2019t be replaced.");
        EXPECT_EQ(error->localizedFailureReason, "The item is not a file.");
        EXPECT_EQ(entriesBelow(folder()), inFolder);
        EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
        EXPECT_EQ(read(newItem()), "new");
        // remove_all removes a symlink itself without following it, so link targets in elsewhere()
        // survive the cleanup.
        fs::remove_all(original());
    }
}

// A link in the original's place is replaced itself, never written through, also when it leads nowhere.
TEST_F(FileManagerReplaceTest, ALinkInTheOriginalsPlaceIsReplacedAndWhatItLeadsToStays) {
    const auto inElsewhere = entriesBelow(elsewhere());
    // The first target exists and the second is dangling, so replacing a link is tested both with
    // and without something behind it.
    for (const fs::path& target : {elsewhere() / "file.sql", elsewhere() / "none.sql"}) {
        SCOPED_TRACE(target);
        fs::create_symlink(target, original());
        write(newItem(), "new");
        EXPECT_FALSE(FileManager::replaceItem(original(), newItem(), "database.sql"));
        // The folder holds only a regular file with the new bytes, and elsewhere() is unchanged,
        // so the link was swapped out instead of written through.
        EXPECT_EQ(entriesBelow(folder()), std::vector<std::string>{"database.sql: new"});
        EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
        fs::remove(original());
    }
}

// The folder that holds the original during the replacement is one the replacement made itself: an
// entry that already bears such a name, whatever it is, stays as it is and another name is taken.
TEST_F(FileManagerReplaceTest, AnEntryWithTheWorkingFoldersNameIsPassedByAndKept) {
    std::vector<Entry> entries = entriesThatAreNoFile();
    // On top of the non-file kinds, a plain file and links to a file or to nothing also occupy the
    // names.
    entries.push_back({"a file", [](const fs::path& at) { write(at, "mine"); }});
    entries.push_back({"a link to a file",
                       [this](const fs::path& at) { fs::create_symlink(elsewhere() / "file.sql", at); }});
    entries.push_back({"a link that leads nowhere",
                       [this](const fs::path& at) { fs::create_symlink(elsewhere() / "none", at); }});
    const auto inElsewhere = entriesBelow(elsewhere());
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.what);
        write(original(), "old");
        write(newItem(), "new");
        // Names 0 to 3 are all taken, so the replacement has to skip at least four candidate names
        // before it finds a free one.
        for (int number = 0; number < 4; ++number) {
            entry.make(workingFolder(number));
        }
        // Expected is the folder before the call with only the original's line changed, for
        // example "database.sql: old" to "database.sql: new". Every occupied name must stay as it
        // was, and no new entry may remain.
        auto expected = entriesBelow(folder());
        std::replace(expected.begin(), expected.end(), std::string("database.sql: old"),
                     std::string("database.sql: new"));

        EXPECT_FALSE(FileManager::replaceItem(original(), newItem(), "database.sql"));
        EXPECT_EQ(entriesBelow(folder()), expected);
        EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
        for (int number = 0; number < 4; ++number) {
            fs::remove_all(workingFolder(number));
        }
    }
}

// After a kill during a replacement, only what the replacement sets aside is put back: a file, or a
// link itself (moved back as the link it is, never followed) that leads to a file or nowhere.
// Anything else under the working folder's name is no original of the program's.
TEST_F(FileManagerReplaceTest, TheRecoveryPutsBackOnlyWhatTheReplacementSetsAside) {
    const auto inElsewhere = entriesBelow(elsewhere());
    for (const auto& entry : entriesThatAreNoFile()) {
        SCOPED_TRACE(entry.what);
        // The working folder holds an item that is not a file under the original's name. Recovery
        // must leave it and create nothing.
        fs::create_directory(workingFolder(4));
        entry.make(workingFolder(4) / "database.sql");
        const auto inFolder = entriesBelow(folder());
        FileManager::recoverInterruptedReplacement(original(), "database.sql");
        EXPECT_EQ(entriesBelow(folder()), inFolder);
        EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
        fs::remove_all(workingFolder(4));
        // Clears anything at the original's path so it cannot carry into the next kind.
        fs::remove_all(original());
    }

    // The three kinds the replacement may set aside, including a link, which must move back as a
    // link.
    const std::vector<Entry> setAside = {
        {"a file", [](const fs::path& at) { write(at, "set aside"); }},
        {"a link to a file",
         [this](const fs::path& at) { fs::create_symlink(elsewhere() / "file.sql", at); }},
        {"a link leading nowhere",
         [this](const fs::path& at) { fs::create_symlink(elsewhere() / "none.sql", at); }},
    };
    for (const auto& entry : setAside) {
        SCOPED_TRACE(entry.what);
        fs::create_directory(workingFolder(4));
        entry.make(workingFolder(4) / "database.sql");
        const std::string folderEntry = ".database.sql.tmp-replacing-4/";
        // Before recovery there are exactly two entries: the working folder and the item inside
        // it. The code relies on the folder's entry listing first, so index 1 is the item.
        ASSERT_EQ(entriesBelow(folder()).size(), 2u);
        // Expected is the working folder, left empty by recovery, plus the item moved up one
        // level. For example, ".database.sql.tmp-replacing-4/database.sql: set aside" becomes
        // "database.sql: set aside". Removing the emptied folder is left to
        // removeLeftBackupFolders.
        const std::vector<std::string> expected = {folderEntry,
                                                   entriesBelow(folder())[1].substr(folderEntry.size())};

        FileManager::recoverInterruptedReplacement(original(), "database.sql");
        EXPECT_EQ(entriesBelow(folder()), expected);
        EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
        fs::remove_all(workingFolder(4));
        fs::remove_all(original());
    }
}

TEST_F(FileManagerTest, FailuresReadInThePersonsLanguage) {
    // The language is switched and the string tables reloaded before any call, so every error
    // built below carries the German text.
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
    fs::create_directory(dataDirectory() / "folder");
    // Each FileManager call runs while the vector is built, in this order. taken keeps its bytes
    // throughout, because each call that uses it fails.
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
        {"replace a folder", FileManager::replaceItem(dataDirectory() / "folder", taken, "folder"),
         "Die Datei „folder“ konnte nicht ersetzt werden.", "Das Objekt ist keine Datei."},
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

// A copy into a folder with some room but not enough, by copyItem or by a replacement that brings
// the new item from another file system, fails for want of room and says so; nothing of the copy is
// left, and the new item stays where it was.
TEST_F(FileManagerTest, ACopyThatFindsSomeRoomButNotEnoughSaysThereIsNoRoom) {
    const fs::path disk = dataDirectory() / "disk";
    // 1 << 20 is 1 MiB. If no file system can be mounted in this environment, the test is skipped,
    // not failed.
    SmallFileSystem small(disk, 1 << 20);
    if (!small.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    const fs::path source = dataDirectory() / "database.sql";
    // 512 << 10 is 524288 bytes against 131072 bytes left free. The copy can start but cannot
    // finish, which exercises the partial-copy path and not an early refusal.
    const std::string bytes(512 << 10, 'd');
    write(source, bytes);
    small.leaveFree(128 << 10);
    const struct {
        const char* what;
        std::function<std::optional<platform::FileError>()> copy;
    } cases[] = {
        {"a copy", [&] { return FileManager::copyItem(source, disk / "copy.sql"); }},
        {"a replacement",
         [&] { return FileManager::replaceItem(disk / "database.sql", source, "database.sql"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = c.copy();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedFailureReason, "No space left on device.");
        const auto left = entriesBelow(disk);
        // Only the entry whose line starts with "filler: " is left, so neither a partial copy nor
        // a working folder remains on the disk.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left.front().starts_with("filler: ")) << left.front();
        EXPECT_EQ(read(source), bytes);
    }
}

TEST_F(FileManagerTest, ModificationDateOfAnItemOrNone) {
    EXPECT_EQ(FileManager::modificationDate(dataDirectory() / "none"), std::nullopt);
    write(dataDirectory() / "file", "x");
    const auto date = FileManager::modificationDate(dataDirectory() / "file");
    ASSERT_TRUE(date);
    // A 60-second tolerance allows for clock granularity and a slow run; the time is compared as
    // seconds since 1970.
    EXPECT_NEAR(date->secondsSince1970, static_cast<double>(std::time(nullptr)), 60);
    EXPECT_FALSE(FileManager::removeItem(dataDirectory() / "file"));
    // The file is already gone, so a second removal reports an error.
    EXPECT_TRUE(FileManager::removeItem(dataDirectory() / "file"));
}

}  // namespace

namespace {

// Passed to every database call so the companions are moved, checked and recovered with the
// database.
constexpr auto kWithCompanions = FileManager::ReplaceOptions::WithDatabaseCompanions;
// The order matters: the kill test sets aside the first n companions in this order, journal, then
// WAL, then -shm.
const std::vector<std::string> kSuffixes = {"-journal", "-wal", "-shm"};

// The replacement of a database whose journal, WAL and -shm lie beside it.
class FileManagerDatabaseReplaceTest : public FileManagerReplaceTest {
protected:
    static fs::path companion(const fs::path& database, const std::string& suffix) {
        // Appends the suffix to the whole path string, so cloud/database.sql with "-wal" gives
        // cloud/database.sql-wal, beside the database and not inside it.
        return database.string() + suffix;
    }
    // The old database with each of its companions, their bytes naming them.
    void writeOldDatabase(const fs::path& at) const {
        // Each file's bytes name it, for example "old-wal" in database.sql-wal. This makes every
        // entriesBelow line identify its file.
        write(at, "old");
        writeOldCompanions(at);
    }
    static void writeOldCompanions(const fs::path& database) {
        for (const auto& suffix : kSuffixes) {
            write(companion(database, suffix), "old" + suffix);
        }
    }
};

// Nothing the old database left beside its name meets the new one: a journal beside a file, beside a
// link (never beside what the link leads to) or beside no database at all goes with the old file.
TEST_F(FileManagerDatabaseReplaceTest, TheOldDatabasesCompanionsGoWithIt) {
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"beside a file", [this] { writeOldDatabase(original()); }},
        {"beside a link to a file",
         [this] {
             writeOldDatabase(elsewhere() / "linked.sql");
             fs::create_symlink(elsewhere() / "linked.sql", original());
             writeOldCompanions(original());
         }},
        {"beside no database", [this] { writeOldCompanions(original()); }},
    };
    for (const auto& database : cases) {
        SCOPED_TRACE(database.what);
        database.make();
        write(newItem(), "new");
        // The snapshot is taken after make, so the linked file and its companions count as part of
        // what must not change.
        const auto inElsewhere = entriesBelow(elsewhere());

        EXPECT_FALSE(FileManager::replaceItem(original(), newItem(), "database.sql", kWithCompanions));
        // Only the new file remains, so every old companion went with the old database, even with
        // no database beside it.
        EXPECT_EQ(entriesBelow(folder()), std::vector<std::string>{"database.sql: new"});
        EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
        fs::remove(original());
    }
}

// A companion that is no regular file of the old database's (a folder, a pipe, a device, a link of any
// kind) fails the replacement as an original that is no file does: nothing anywhere changes.
TEST_F(FileManagerDatabaseReplaceTest, ACompanionThatIsNoFileRefusesTheReplacementAndNothingChanges) {
    std::vector<Entry> entries = entriesThatAreNoFile();
    entries.push_back({"a link to a file",
                       [this](const fs::path& at) { fs::create_symlink(elsewhere() / "file.sql", at); }});
    entries.push_back({"a link leading nowhere",
                       [this](const fs::path& at) { fs::create_symlink(elsewhere() / "none", at); }});
    // The link's target is its own name, resolved relative to its folder, so following it loops
    // back to itself.
    entries.push_back({"a link loop", [](const fs::path& at) { fs::create_symlink(at.filename(), at); }});
    for (const auto& entry : entries) {
        // Every kind is tried as each of the three companions, with the other two left as regular
        // files.
        for (const auto& suffix : kSuffixes) {
            SCOPED_TRACE(std::string(entry.what) + " as " + suffix);
            writeOldDatabase(original());
            // The regular companion is removed first so the maker can create its kind at that
            // path.
            fs::remove(companion(original(), suffix));
            entry.make(companion(original(), suffix));
            write(newItem(), "new");
            const auto inFolder = entriesBelow(folder());
            const auto inElsewhere = entriesBelow(elsewhere());

            const auto error =
                FileManager::replaceItem(original(), newItem(), "database.sql", kWithCompanions);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->localizedFailureReason, "The item is not a file.");
            EXPECT_EQ(entriesBelow(folder()), inFolder);
            EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
            EXPECT_EQ(read(newItem()), "new");
            // The folder is recreated wholesale because each kind leaves different entries behind.
            fs::remove_all(folder());
            fs::create_directories(folder());
        }
    }
}

// A kill between any two steps of the replacement leaves the old database with its companions, whole,
// once the start's recovery has run, or the new one; the working folder goes either way.
TEST_F(FileManagerDatabaseReplaceTest, AfterAKillAtAnyStepTheStartLeavesTheOldDatabaseWholeOrTheNewOne) {
    // The name the new file is copied to inside the working folder before it is renamed into
    // place.
    const fs::path incoming = workingFolder(0) / ".database.sql.tmp-copy";
    // Reproduces the state after the original and the first `companions` companions are moved into
    // the working folder. For example, setAside(2) moves database.sql, -journal and -wal, and
    // leaves -shm beside the original's path.
    const auto setAside = [&](std::size_t companions) {
        fs::create_directory(workingFolder(0));
        write(incoming, "new");
        fs::rename(original(), workingFolder(0) / "database.sql");
        for (std::size_t i = 0; i < companions; ++i) {
            fs::rename(companion(original(), kSuffixes[i]),
                       companion(workingFolder(0) / "database.sql", kSuffixes[i]));
        }
    };
    // The sorted entries of the whole old database, four lines in all, expected whenever the kill
    // came before the new file was in place.
    std::vector<std::string> old = {"database.sql: old"};
    for (const auto& suffix : kSuffixes) {
        old.push_back("database.sql" + suffix + ": old" + suffix);
    }
    std::sort(old.begin(), old.end());
    const struct {
        const char* what;
        std::function<void()> killed;
        std::vector<std::string> after;
    } steps[] = {
        {"with the working folder made", [this] { fs::create_directory(workingFolder(0)); }, old},
        {"with the new file copied in part into the working folder",
         [&] {
             fs::create_directory(workingFolder(0));
             write(incoming, "ne");
         },
         old},
        {"with the new file in the working folder",
         [&] {
             fs::create_directory(workingFolder(0));
             write(incoming, "new");
         },
         old},
        {"with the old file set aside", [&] { setAside(0); }, old},
        {"with its journal set aside too", [&] { setAside(1); }, old},
        {"with its journal and WAL set aside too", [&] { setAside(2); }, old},
        {"with everything set aside", [&] { setAside(3); }, old},
        {"with the new file in place",
         [&] {
             setAside(3);
             fs::rename(incoming, original());
         },
         {"database.sql: new"}},
        {"with the old file removed",
         [&] {
             setAside(3);
             fs::rename(incoming, original());
             // Only the set-aside database is gone, so the working folder still holds the
             // companions. The cleanup must still remove them.
             fs::remove(workingFolder(0) / "database.sql");
         },
         {"database.sql: new"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        writeOldDatabase(original());
        step.killed();

        // Recovery before cleanup, as at a start: recovery puts back what it can, then the
        // leftover folders are removed.
        FileManager::recoverInterruptedReplacement(original(), "database.sql", kWithCompanions);
        FileManager::removeLeftBackupFolders(original(), "database.sql", kWithCompanions);
        EXPECT_EQ(entriesBelow(folder()), step.after);
        fs::remove_all(folder());
        fs::create_directories(folder());
    }
}

// Only what the replacement leaves is removed at a start: a folder of its name that holds anything
// else, or a file it would have set aside while the original is missing, stays.
TEST_F(FileManagerDatabaseReplaceTest, TheStartRemovesOnlyTheWorkingFoldersTheReplacementLeft) {
    // originalStands says whether a file stands at the original's path at the start; removed says
    // whether working folder 2 is expected to go.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> fill;
        bool originalStands;
        bool removed;
    } folders[] = {
        {"an empty folder", [](const fs::path&) {}, false, true},
        {"the set-aside companions alone",
         [](const fs::path& at) { write(companion(at / "database.sql", "-wal"), "wal"); }, false, true},
        {"the set-aside file and companions beside the new file",
         [this](const fs::path& at) { writeOldDatabase(at / "database.sql"); }, true, true},
        {"a person's file", [](const fs::path& at) { write(at / "notes.txt", "mine"); }, true, false},
        {"the set-aside file and a person's file",
         [](const fs::path& at) {
             write(at / "database.sql", "old");
             write(at / "notes.txt", "mine");
         },
         true, false},
        {"a pipe as the journal",
         [](const fs::path& at) {
             write(at / "database.sql", "old");
             ASSERT_EQ(mkfifo(companion(at / "database.sql", "-journal").c_str(), 0600), 0);
         },
         true, false},
        {"the new file on its way", [](const fs::path& at) { write(at / ".database.sql.tmp-copy", "ne"); },
         false, true},
        {"the set-aside file beside the new file on its way",
         [this](const fs::path& at) {
             writeOldDatabase(at / "database.sql");
             write(at / ".database.sql.tmp-copy", "new");
         },
         true, true},
        {"a link set aside as the file",
         [this](const fs::path& at) { fs::create_symlink(elsewhere() / "file.sql", at / "database.sql"); },
         true, true},
        {"a link to a folder as the file",
         [this](const fs::path& at) { fs::create_symlink(elsewhere() / "folder", at / "database.sql"); },
         true, false},
        {"a folder as the new file on its way",
         [](const fs::path& at) { fs::create_directories(at / ".database.sql.tmp-copy"); }, true, false},
        {"a folder of the file's name",
         [](const fs::path& at) { fs::create_directories(at / "database.sql"); }, true, false},
    };
    const auto inElsewhere = entriesBelow(elsewhere());
    for (const auto& working : folders) {
        SCOPED_TRACE(working.what);
        if (working.originalStands) {
            write(original(), "new");
        }
        fs::create_directory(workingFolder(2));
        working.fill(workingFolder(2));
        // A link named like a working folder points at elsewhere()/folder. Its entry stays in
        // expected in every case, and elsewhere() must not change, so the cleanup neither follows
        // the link nor empties its target.
        fs::create_directory_symlink(elsewhere() / "folder", workingFolder(5));
        auto expected = entriesBelow(folder());
        if (working.removed) {
            // Drops the working folder's own entry and every entry beneath it, since all of them
            // share the prefix.
            std::erase_if(expected, [](const std::string& entry) {
                return entry.starts_with(".database.sql.tmp-replacing-2/");
            });
        }

        FileManager::removeLeftBackupFolders(original(), "database.sql", kWithCompanions);
        EXPECT_EQ(entriesBelow(folder()), expected);
        EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
        fs::remove_all(folder());
        fs::create_directories(folder());
    }
}

// With the original's folder on a file system of its own (a rename into it fails, as from a tmpfs or
// another disk), the new file is written there, beside the original, and then replaces it as on one
// file system; an original that is no file, or a companion that is none, refuses it all the same.
TEST_F(FileManagerDatabaseReplaceTest,
       IntoAFolderOnAnotherFileSystemTheNewFileTakesThePlaceAndTheRefusalsStay) {
    // Two ways to place the folder apart: a rename hook that fails renames into the folder, or a
    // link to a tmpfs folder when one can be provided.
    const FolderOnAnotherFileSystem tmpfs(dataDirectory());
    const struct {
        const char* what;
        std::function<bool()> placeFolder;
    } fileSystems[] = {
        {"renames into the folder failing",
         [this] {
             platform::FileRename::setBeforeEach(renamesApartFrom(folder()));
             return true;
         }},
        {"a tmpfs",
         [&] {
             if (!tmpfs.folder()) {
                 return false;
             }
             // The hook from the first way is cleared so that only the tmpfs boundary is in effect
             // here.
             platform::FileRename::setBeforeEach(nullptr);
             fs::remove_all(folder());
             // folder() becomes a link to the tmpfs folder, so the original's folder sits on
             // another file system.
             fs::create_directory_symlink(*tmpfs.folder(), folder());
             return true;
         }},
    };
    const struct {
        const char* what;
        std::function<void()> make;
    } originals[] = {
        {"no original", [] {}},
        {"an original with its companions", [this] { writeOldDatabase(original()); }},
        {"a link to a file elsewhere with companions beside it",
         [this] {
             fs::create_symlink(elsewhere() / "file.sql", original());
             writeOldCompanions(original());
         }},
    };
    const auto inElsewhere = entriesBelow(elsewhere());
    for (const auto& fileSystem : fileSystems) {
        SCOPED_TRACE(fileSystem.what);
        // A way that cannot be set up here is skipped.
        if (!fileSystem.placeFolder()) {
            continue;
        }
        for (const auto& old : originals) {
            SCOPED_TRACE(old.what);
            old.make();
            write(newItem(), "new");
            EXPECT_FALSE(FileManager::replaceItem(original(), newItem(), "database.sql", kWithCompanions));
            EXPECT_EQ(entriesBelow(folder()), std::vector<std::string>{"database.sql: new"});
            // The new item is moved, not copied: nothing is left at its old path.
            EXPECT_FALSE(fs::exists(newItem()));
            EXPECT_EQ(entriesBelow(elsewhere()), inElsewhere);
            fs::remove(original());
        }

        writeOldDatabase(original());
        fs::remove(companion(original(), "-wal"));
        // A FIFO as the WAL must still refuse the replacement after the copy across file systems.
        ASSERT_EQ(mkfifo(companion(original(), "-wal").c_str(), 0600), 0);
        write(newItem(), "new");
        const auto inFolder = entriesBelow(folder());
        const auto refused = FileManager::replaceItem(original(), newItem(), "database.sql", kWithCompanions);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->localizedFailureReason, "The item is not a file.");
        EXPECT_EQ(entriesBelow(folder()), inFolder);
        EXPECT_EQ(read(newItem()), "new");
        // Only the folder's contents are removed. For the tmpfs way, folder() is itself a link,
        // which must stay for later passes.
        for (const auto& entry : fs::directory_iterator(folder())) {
            fs::remove_all(entry.path());
        }
    }
}

// A kill before any rename of a replacement, into a folder on the same file system or another, with
// the original a file or a link: once the start's recovery has run, the folder holds the old item
// whole (a link as the link it was) with its companions, or the new file, and no working folder.
TEST_F(FileManagerDatabaseReplaceTest, AKillBeforeAnyRenameLeavesTheOldItemWholeOrTheNewFile) {
    const fs::path snapshots = dataDirectory() / "snapshots";
    int taken = 0;
    // What a kill at this moment would leave in the folder.
    const auto snapshot = [&] {
        // copy_symlinks keeps links as links, so recovery sees the same kinds of entries a kill
        // would leave.
        fs::copy(folder(), snapshots / std::to_string(taken++),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    };
    // Runs before each rename. It records the folder as a kill just before that rename would leave
    // it, then returns an empty error code so the rename goes ahead.
    const platform::FileRename::Step beforeEachRename = [&](const fs::path&, const fs::path&) {
        snapshot();
        return std::error_code{};
    };
    const struct {
        const char* what;
        std::function<void()> make;
    } originals[] = {
        {"a file", [this] { writeOldDatabase(original()); }},
        {"a link to a file elsewhere",
         [this] {
             fs::create_symlink(elsewhere() / "file.sql", original());
             writeOldCompanions(original());
         }},
        {"a link leading nowhere", [this] { fs::create_symlink(elsewhere() / "none.sql", original()); }},
    };
    for (const auto& fileSystem : onOneFileSystemAndApart(folder(), beforeEachRename)) {
        for (const auto& old : originals) {
            SCOPED_TRACE(fileSystem.what + ", " + old.what);
            fs::remove_all(snapshots);
            fs::create_directory(snapshots);
            taken = 0;
            old.make();
            const auto oldEntries = entriesBelow(folder());
            write(newItem(), "new");
            platform::FileRename::setBeforeEach(fileSystem.step);
            ASSERT_FALSE(FileManager::replaceItem(original(), newItem(), "database.sql", kWithCompanions));
            platform::FileRename::setBeforeEach(nullptr);
            // The last snapshot is the finished state after the call returns.
            snapshot();
            // At least three snapshots means at least two hooked renames plus the final state.
            ASSERT_GE(taken, 3);

            for (const auto& left : fs::directory_iterator(snapshots)) {
                SCOPED_TRACE("kill " + left.path().filename().string());
                const fs::path at = left.path() / "database.sql";
                // Each snapshot is recovered and cleaned in place, with at pointing at its own
                // database.sql.
                FileManager::recoverInterruptedReplacement(at, "database.sql", kWithCompanions);
                FileManager::removeLeftBackupFolders(at, "database.sql", kWithCompanions);
                const auto after = entriesBelow(left.path());
                // Every kill point must end in exactly the old entries, with a link still a link,
                // or in the new file alone.
                EXPECT_TRUE(after == oldEntries || after == std::vector<std::string>{"database.sql: new"})
                    << ::testing::PrintToString(after);
            }
            // Clears the contents but keeps folder() itself, which may be a link for the separate
            // file system.
            for (const auto& entry : fs::directory_iterator(folder())) {
                fs::remove_all(entry.path());
            }
        }
    }
}

}  // namespace
