#include "SettingsScreenTest.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <gmock/gmock.h>

#include "core/DatabaseFileCheck.h"
#include "core/DatabaseFileSwap.h"
#include "core/HeldWriteLock.h"
#include "core/HostileDatabaseFiles.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/KVTableLayout.h"
#include "core/KVTableSettings.h"
#include "core/RefusedOnce.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "logging/KVLogCSVExporter.h"
#include "logging/LogCalendarViewController.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/FileRename.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "settings/SettingsCloudBackup.h"
#include "settings/SettingsViewController.h"
#include "support/AnotherFileSystem.h"
#include "support/CoreTestSupport.h"
#include "support/DatabaseBehindLinks.h"
#include "support/EarlyVersionDatabase.h"
#include "support/FolderEntries.h"
#include "support/HotJournals.h"
#include "support/SmallFileSystem.h"
#include "workouts/WorkoutExerciseListViewController.h"
#include "workouts/WorkoutViewController.h"

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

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

    // The temporary copy and the files beside the local database named after it.
    static std::vector<std::string> leftovers() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files().local.parent_path())) {
            const auto name = entry.path().filename().string();
            if ((name.starts_with("database.sql") || name.starts_with(".database.sql")) &&
                name != "database.sql") {
                names.push_back(name);
            }
        }
        for (const std::string suffix : {"", "-journal", "-wal", "-shm"}) {
            const auto temporary = files().temporary.string() + suffix;
            if (std::filesystem::exists(std::filesystem::symlink_status(temporary))) {
                names.push_back(temporary);
            }
        }
        return names;
    }

    // Every entry of the cloud folder: a file with its bytes, a link with where it leads.
    static std::map<std::string, std::string> cloudFolder() {
        std::map<std::string, std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(files().cloud.parent_path())) {
            const auto status = entry.symlink_status();
            entries[entry.path().filename().string()] =
                std::filesystem::is_symlink(status)
                    ? "link to " + std::filesystem::read_symlink(entry).string()
                : std::filesystem::is_regular_file(status) ? bytesOf(entry.path())
                                                           : "no file";
        }
        return entries;
    }

    // A backup of 2001 logged sets of 80 that a program was changing to 90 when it was killed: the
    // backup and the files SQLite keeps beside it, copied while the change was open (some changed
    // pages already in the file, the hot journal that undoes them) or once it was committed in WAL
    // mode (the change only in the WAL).
    enum class Killed { DuringTheChange, AfterTheCommitInWal };
    void leaveBackupAsAKillWould(Killed when) const {
        const std::filesystem::path writing = dataDirectory() / "writing.sql";
        std::filesystem::copy_file(files().cloud, writing, std::filesystem::copy_options::overwrite_existing);
        {
            SQLiteConnection writer;
            ASSERT_TRUE(writer.open(writing));
            const char* change = when == Killed::DuringTheChange
                                     ? "PRAGMA cache_size = 2; BEGIN; UPDATE LOG SET weight = '90'"
                                     : "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                       "UPDATE LOG SET weight = '90'";
            ASSERT_EQ(sqlite3_exec(writer.handle(), change, nullptr, nullptr, nullptr), SQLITE_OK);
            for (const std::string suffix : {"", "-journal", "-wal", "-shm"}) {
                std::filesystem::remove(files().cloud.string() + suffix);
                if (std::filesystem::exists(writing.string() + suffix)) {
                    std::filesystem::copy_file(writing.string() + suffix, files().cloud.string() + suffix);
                }
            }
        }
        std::filesystem::remove(writing);
    }

    // 2000 sets more of 80, so that a change of them all spans more pages than a small cache holds.
    static constexpr const char* kMoreSets =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
        "INSERT INTO LOG (exercise_name, weight, reps) SELECT 'Bench Press', '80', '10' FROM n";
    // The weights of the logged sets, each with how many sets hold it.
    static constexpr const char* kWeights =
        "SELECT weight || '|' || count(*) FROM LOG GROUP BY weight ORDER BY weight";
    inline static const std::vector<std::string> kUndone = {"80|2001"};
    inline static const std::vector<std::string> kCommitted = {"90|2001"};

    // A backup of the sets and 2000 more of 80.
    void backUpMoreSets() const {
        execute(kMoreSets);
        ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    }

    // A folder outside the cloud folder.
    std::filesystem::path elsewhereFolder() const { return dataDirectory() / "elsewhere"; }

    // The backup with nothing beside it in the cloud folder, and the folder elsewhere empty.
    void putBackAlone(const std::string& backup) const {
        for (const std::string suffix : {"", "-journal", "-wal", "-shm"}) {
            std::filesystem::remove_all(files().cloud.string() + suffix);
        }
        writeText(files().cloud, backup);
        std::filesystem::remove_all(elsewhereFolder());
        std::filesystem::create_directory(elsewhereFolder());
    }

    // The weights of the cloud folder's backup as SQLite reads it there, with what is beside it.
    static std::vector<std::string> weightsAsSQLiteReadsTheCloudFolder() {
        SQLiteConnection connection;
        connection.open(files().cloud, SQLITE_OPEN_READWRITE);
        return SQLiteStatement::readRows(connection.handle(), kWeights,
                                         [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    }

    // The weights of the logged sets once the backup is restored over a database without sets.
    std::vector<std::string> weightsRestoredOverNoSets() const {
        execute("DELETE FROM LOG");
        EXPECT_FALSE(SettingsCloudBackup::restore(files()));
        EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
        return rows(kWeights);
    }

    // The date of the last backup as the next start reads it from the stored settings.
    static std::optional<platform::Date> storedBackupDate() {
        const auto bytes = platform::FileContents::read(KVDefaults::standard().filePath());
        const auto stored =
            bytes ? platform::PropertyList::valueFromBytes(std::string(bytes->begin(), bytes->end()))
                  : std::nullopt;
        const auto* settings = stored ? stored->asDictionary() : nullptr;
        const auto date =
            settings ? settings->find("icloudBackupDate") : platform::Dictionary::const_iterator{};
        return settings && date != settings->end() && date->second.isDate()
                   ? std::optional(*date->second.asDate())
                   : std::nullopt;
    }

    // A copy of the folder with its links as links and its files' modification dates.
    static void copyFolderAsItIs(const std::filesystem::path& from, const std::filesystem::path& to) {
        namespace fs = std::filesystem;
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            if (entry.is_regular_file() && !entry.is_symlink()) {
                fs::last_write_time(to / fs::relative(entry.path(), from), entry.last_write_time());
            }
        }
    }

    // The cloud folder as a kill at this moment would leave it, kept in the folder.
    static void copyCloudFolder(const std::filesystem::path& to) {
        copyFolderAsItIs(files().cloud.parent_path(), to);
    }

    // The weights of the backup file alone, as SQLite reads a copy of it without what is beside it.
    std::vector<std::string> weightsOfTheBackupAlone() const {
        const std::filesystem::path alone = dataDirectory() / "alone.sql";
        std::filesystem::copy_file(files().cloud, alone, std::filesystem::copy_options::overwrite_existing);
        SQLiteConnection connection;
        connection.open(alone);
        return SQLiteStatement::readRows(connection.handle(), kWeights,
                                         [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    }
};

TEST_F(SettingsCloudBackupTest, RestoreBringsBackTheBackedUpSetEvenOverAStaleTemporaryCopy) {
    writeText(files().temporary, "left from an earlier attempt");
    // A backup with the exercise number gets no catalogue: what the person removed stays removed.
    execute("DELETE FROM EXERCISE WHERE name = 'Bench Press'");
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    ASSERT_EQ(KVImportedSchema(files().cloud).refusal(), std::nullopt);

    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    writeText(files().local.string() + "-journal", "");
    ASSERT_FALSE(SettingsCloudBackup::restore(files()));
    EXPECT_TRUE(std::filesystem::exists(SettingsCloudBackup::keptFile(files())));
    ASSERT_TRUE(SettingsCloudBackup::repairRestoredDatabase(files().local));
    EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE name = 'Bench Press'"), "0");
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

// A backup that is no file (a folder, a pipe, a device, or a link to one) is refused before anything
// is copied, a pipe without being opened; nothing it leaves stands in the way of a sound backup.
TEST_F(SettingsCloudBackupTest, ABackupThatIsNoFileIsRefusedUncopiedAndASoundOneRestoresAfterIt) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = platform::FileLocations::dataDirectory() / "elsewhere";
    fs::create_directories(elsewhere / "folder");
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    fs::copy_file(files().cloud, elsewhere / "folder" / "database.sql");
    ASSERT_EQ(mkfifo((elsewhere / "pipe").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a folder", [&] { fs::copy(elsewhere / "folder", files().cloud); }},
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere / "folder", files().cloud); }},
        {"a pipe", [] { ASSERT_EQ(mkfifo(files().cloud.c_str(), 0600), 0); }},
        {"a link to a pipe", [&] { fs::create_symlink(elsewhere / "pipe", files().cloud); }},
        {"a link to a device", [] { fs::create_symlink("/dev/zero", files().cloud); }},
    };
    const auto sound = bytesOf(elsewhere / "folder" / "database.sql");
    for (const auto& backup : cases) {
        SCOPED_TRACE(backup.what);
        fs::remove(files().cloud);
        backup.make();
        execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
        const auto failure = SettingsCloudBackup::restore(files());
        ASSERT_TRUE(failure);
        EXPECT_EQ(std::get<KVImportedSchema::Refusal>(*failure), KVImportedSchema::Refusal::Unreadable);
        EXPECT_THAT(leftovers(), ElementsAre());
        EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "100");

        fs::remove_all(files().cloud);
        writeText(files().cloud, sound);
        ASSERT_FALSE(SettingsCloudBackup::restore(files()));
        EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
        EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
        fs::remove(files().cloud);
    }
    EXPECT_EQ(bytesOf(elsewhere / "folder" / "database.sql"), sound);
    EXPECT_TRUE(fs::is_fifo(elsewhere / "pipe"));
}

// The person links the backup to a file on a folder that is away: the restore says the link leads
// to nothing (not that there is no such file), and the link and the data stay.
TEST_F(SettingsCloudBackupTest, ARestoreFromABackupLinkedToNothingSaysWhereTheLinkLeads) {
    namespace fs = std::filesystem;
    const fs::path target = platform::FileLocations::dataDirectory() / "away" / "database.sql";
    fs::create_symlink(target, files().cloud);
    const auto failure = SettingsCloudBackup::restore(files());
    ASSERT_TRUE(failure);
    const auto& error = std::get<platform::FileError>(*failure);
    EXPECT_EQ(error.localizedDescription,
              "The file \u201cdatabase.sql\u201d couldn\u2019t be opened because it is a link to an item "
              "that is not there.");
    EXPECT_EQ(error.localizedFailureReason,
              "The link leads to \u201c" + target.string() + "\u201d, which doesn\u2019t exist.");
    EXPECT_EQ(fs::read_symlink(files().cloud), target);
    EXPECT_THAT(leftovers(), ElementsAre());
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
}

// A folder, a pipe or a device in the backup's place (or a link to one) is no earlier backup: the
// backup fails as a failed replacement does, the date of the last backup stays, and nothing in the
// cloud folder or where a link leads changes. A link to a file is replaced itself.
TEST_F(SettingsCloudBackupTest, ABackupInThePlaceOfSomethingThatIsNoFileFailsAndChangesNothing) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = platform::FileLocations::dataDirectory() / "elsewhere";
    fs::create_directories(elsewhere / "folder");
    writeText(elsewhere / "folder" / "database.sql", "mine");
    writeText(elsewhere / "file.sql", "mine");
    ASSERT_EQ(mkfifo((elsewhere / "pipe").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a folder",
         [] {
             fs::create_directory(files().cloud);
             writeText(files().cloud / "mine.txt", "mine");
         }},
        {"a link to a folder", [&] { fs::create_directory_symlink(elsewhere / "folder", files().cloud); }},
        {"a pipe", [] { ASSERT_EQ(mkfifo(files().cloud.c_str(), 0600), 0); }},
        {"a link to a pipe", [&] { fs::create_symlink(elsewhere / "pipe", files().cloud); }},
        {"a link to a device", [] { fs::create_symlink("/dev/null", files().cloud); }},
    };
    auto settings = showSettings();
    const platform::Date lastBackup{1.5e9};
    KVDefaults::standard().setObject("icloudBackupDate", platform::Value(lastBackup));
    const fs::path cloudFolder = files().cloud.parent_path();
    const auto inElsewhere = entriesBelow(elsewhere);
    for (const auto& backup : cases) {
        SCOPED_TRACE(backup.what);
        backup.make();
        const auto inCloud = entriesBelow(cloudFolder);
        settings->backupToIcloud();
        settle();
        EXPECT_TRUE(driver_->shows("Error during backup"));
        EXPECT_EQ(KVDefaults::standard().dateForKey("icloudBackupDate"), lastBackup);
        EXPECT_EQ(entriesBelow(cloudFolder), inCloud);
        EXPECT_EQ(entriesBelow(elsewhere), inElsewhere);
        EXPECT_THAT(leftovers(), ElementsAre());
        advance(2.5);
        fs::remove_all(files().cloud);
    }

    fs::create_symlink(elsewhere / "file.sql", files().cloud);
    settings->backupToIcloud();
    settle();
    EXPECT_TRUE(driver_->shows("Backup success"));
    EXPECT_FALSE(fs::is_symlink(files().cloud));
    EXPECT_EQ(KVImportedSchema(files().cloud).refusal(), std::nullopt);
    EXPECT_EQ(entriesBelow(elsewhere), inElsewhere);
}

// Entries bearing the name of the backup's working folder are no folders the backup made: the earlier
// backup never goes through a link of that name into the person's folder it leads to.
TEST_F(SettingsCloudBackupTest, ABackupPassesByALinkWithItsWorkingFoldersName) {
    namespace fs = std::filesystem;
    const fs::path person = platform::FileLocations::dataDirectory() / "elsewhere";
    fs::create_directories(person);
    writeText(person / "database.sql", "mine");
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    std::vector<fs::path> links;
    for (int number = 0; number < 4; ++number) {
        links.push_back(
            platform::FileContents::temporaryFor(files().cloud, "-replacing-" + std::to_string(number)));
        fs::create_directory_symlink(person, links.back());
    }

    for (int backup = 0; backup < 2; ++backup) {
        ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    }
    EXPECT_THAT(entriesBelow(person), ElementsAre("database.sql: mine"));
    for (const auto& link : links) {
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    EXPECT_EQ(KVImportedSchema(files().cloud).refusal(), std::nullopt);
}

// The backup as SQLite reads it with what lies beside it: a hot journal rolled back, a WAL's
// committed change kept, a journal that is not hot changing nothing, and for a link the files
// beside the file it leads to. The cloud folder stays as it was.
TEST_F(SettingsCloudBackupTest, ARestoreReadsTheBackupWithTheJournalOrWalBesideItAsSQLiteDoes) {
    namespace fs = std::filesystem;
    backUpMoreSets();
    const auto sound = bytesOf(files().cloud);
    const fs::path elsewhere = elsewhereFolder();
    const std::string journal = files().cloud.string() + "-journal";
    const auto leaveHotJournal = [this] { leaveBackupAsAKillWould(Killed::DuringTheChange); };
    const auto linkToBackupElsewhere = [&] {
        fs::rename(files().cloud, elsewhere / "database.sql");
        fs::create_symlink(elsewhere / "database.sql", files().cloud);
    };
    enum class Reads { TheChangeUndone, TheCommittedChange, TheFileAlone };
    const struct {
        const char* what;
        std::function<void()> make;
        Reads reads;
    } cases[] = {
        {"a hot journal", leaveHotJournal, Reads::TheChangeUndone},
        {"a WAL with a committed change, and its -shm",
         [this] { leaveBackupAsAKillWould(Killed::AfterTheCommitInWal); }, Reads::TheCommittedChange},
        {"a WAL beside a hot journal: the journal is rolled back, then the WAL read",
         [&] {
             leaveBackupAsAKillWould(Killed::AfterTheCommitInWal);
             const auto wal = bytesOf(files().cloud.string() + "-wal");
             putBackAlone(sound);
             leaveHotJournal();
             writeText(files().cloud.string() + "-wal", wal);
         },
         Reads::TheCommittedChange},
        {"an empty journal",
         [&] {
             leaveHotJournal();
             fs::resize_file(journal, 0);
         },
         Reads::TheFileAlone},
        {"a journal with a zeroed header",
         [&] {
             leaveHotJournal();
             std::fstream(journal, std::ios::in | std::ios::out | std::ios::binary) << std::string(28, '\0');
         },
         Reads::TheFileAlone},
        {"a link leading nowhere as the journal",
         [&] {
             leaveHotJournal();
             fs::remove(journal);
             fs::create_symlink(elsewhere / "nowhere", journal);
         },
         Reads::TheFileAlone},
        {"a link to the backup, the hot journal beside the file it leads to",
         [&] {
             leaveHotJournal();
             fs::rename(journal, elsewhere / "database.sql-journal");
             linkToBackupElsewhere();
         },
         Reads::TheChangeUndone},
        {"a link to the backup, a hot journal beside the link",
         [&] {
             leaveHotJournal();
             linkToBackupElsewhere();
         },
         Reads::TheFileAlone},
    };
    for (const auto& backup : cases) {
        SCOPED_TRACE(backup.what);
        putBackAlone(sound);
        backup.make();
        const auto alone = weightsOfTheBackupAlone();
        // The file itself holds the killed change half made, or lacks the commit.
        ASSERT_NE(alone, backup.reads == Reads::TheCommittedChange ? kCommitted : kUndone);
        const auto expected = backup.reads == Reads::TheChangeUndone      ? kUndone
                              : backup.reads == Reads::TheCommittedChange ? kCommitted
                                                                          : alone;
        execute("DELETE FROM LOG");
        const auto cloud = cloudFolder();

        ASSERT_FALSE(SettingsCloudBackup::restore(files()));
        ASSERT_TRUE(SettingsCloudBackup::repairRestoredDatabase(files().local));
        EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
        EXPECT_EQ(rows(kWeights), expected);
        EXPECT_EQ(cloudFolder(), cloud);
        EXPECT_THAT(leftovers(), ElementsAre());
    }
}

// SQLite cannot read a database whose journal or WAL is a link, a folder or a pipe: such a backup
// is refused, a pipe without being opened, and the person's data and the cloud folder stay.
TEST_F(SettingsCloudBackupTest, ABackupWhoseJournalOrWalIsNoFileIsRefusedAndTheDataKept) {
    namespace fs = std::filesystem;
    backUpMoreSets();
    const auto sound = bytesOf(files().cloud);
    const fs::path elsewhere = elsewhereFolder();
    const auto link = [&elsewhere](const fs::path& file) {
        fs::rename(file, elsewhere / file.filename());
        fs::create_symlink(elsewhere / file.filename(), file);
    };
    const auto folder = [](const fs::path& file) {
        fs::remove(file);
        fs::create_directory(file);
    };
    const auto pipe = [](const fs::path& file) {
        fs::remove(file);
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    };
    const struct {
        const char* what;
        Killed killed;
        const char* suffix;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a link to the hot journal as the journal", Killed::DuringTheChange, "-journal", link},
        {"a folder as the journal", Killed::DuringTheChange, "-journal", folder},
        {"a pipe as the journal", Killed::DuringTheChange, "-journal", pipe},
        {"a link to the WAL as the WAL", Killed::AfterTheCommitInWal, "-wal", link},
        {"a folder as the WAL", Killed::AfterTheCommitInWal, "-wal", folder},
        {"a pipe as the WAL", Killed::AfterTheCommitInWal, "-wal", pipe},
    };
    for (const auto& backup : cases) {
        SCOPED_TRACE(backup.what);
        putBackAlone(sound);
        leaveBackupAsAKillWould(backup.killed);
        backup.make(files().cloud.string() + backup.suffix);
        execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
        const auto local = bytesOf(files().local);
        const auto cloud = cloudFolder();

        const auto failure = SettingsCloudBackup::restore(files());
        ASSERT_TRUE(failure);
        EXPECT_EQ(std::get<KVImportedSchema::Refusal>(*failure), KVImportedSchema::Refusal::Unreadable);
        EXPECT_EQ(bytesOf(files().local), local);
        EXPECT_EQ(cloudFolder(), cloud);
        EXPECT_THAT(leftovers(), ElementsAre());
    }
}

// A journal that finds no room in the working copy's folder ends the restore with the person's
// data and no part of the copy left; once there is room, the restore is whole.
TEST_F(SettingsCloudBackupTest, ABackupWhoseJournalFindsNoRoomIsNotRestoredAndLeavesNoPartOfTheCopy) {
    backUpMoreSets();
    leaveBackupAsAKillWould(Killed::DuringTheChange);
    SmallFileSystem disk(files().temporary.parent_path(), 1 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    const auto local = bytesOf(files().local);
    const auto cloud = cloudFolder();
    disk.leaveFree(bytesOf(files().cloud).size() + bytesOf(files().cloud.string() + "-journal").size() / 2);

    const auto failure = SettingsCloudBackup::restore(files());
    ASSERT_TRUE(failure);
    EXPECT_TRUE(std::holds_alternative<platform::FileError>(*failure));
    EXPECT_EQ(bytesOf(files().local), local);
    EXPECT_EQ(cloudFolder(), cloud);
    EXPECT_THAT(leftovers(), ElementsAre());

    disk.freeSpace();
    ASSERT_FALSE(SettingsCloudBackup::restore(files()));
    EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
    EXPECT_EQ(rows(kWeights), kUndone);
    EXPECT_EQ(cloudFolder(), cloud);
}

// A journal that an interrupted restore left beside the working copy is not the backup's: the next
// restore reads the backup without it.
TEST_F(SettingsCloudBackupTest, AJournalLeftBesideTheWorkingCopyIsNotPlayedIntoTheNextRestore) {
    backUpMoreSets();
    leaveBackupAsAKillWould(Killed::DuringTheChange);
    std::filesystem::rename(files().cloud.string() + "-journal", files().temporary.string() + "-journal");
    const auto alone = weightsOfTheBackupAlone();
    ASSERT_NE(alone, kUndone);
    execute("DELETE FROM LOG");

    ASSERT_FALSE(SettingsCloudBackup::restore(files()));
    EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
    EXPECT_EQ(rows(kWeights), alone);
    EXPECT_THAT(leftovers(), ElementsAre());
}

// Earlier versions copied a folder backup whole, and the copy kept every later backup and restore
// from copying.
TEST_F(SettingsCloudBackupTest, AFolderAnEarlierVersionLeftAsTheTemporaryCopyStandsInNoWay) {
    const auto leaveFolder = [] {
        std::filesystem::create_directories(files().temporary);
        writeText(files().temporary / "database.sql", "copied by an earlier version");
    };
    leaveFolder();
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    leaveFolder();
    ASSERT_FALSE(SettingsCloudBackup::restore(files()));
    EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
    EXPECT_THAT(leftovers(), ElementsAre());
}

// The statistics ANALYZE leaves are SQLite's own table, not an object of the backup's own.
TEST_F(SettingsCloudBackupTest, ABackupAfterANALYZEIsRestored) {
    execute("ANALYZE");
    ASSERT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), "1");
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    ASSERT_FALSE(SettingsCloudBackup::restore(files()));
    EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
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
    EXPECT_TRUE(driver_->shows("Backup not restored"));

    std::filesystem::remove(files().cloud);
    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Error restoring backup"));
}

TEST_F(SettingsCloudBackupTest, AHostileBackupIsRefusedWithItsReasonAndTheDatabaseStays) {
    auto settings = showSettings();
    execute("INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('Push day', '0')");
    const auto workouts = value("SELECT count(*) FROM WORKOUT");
    for (const auto& hostile : hostileDatabaseFiles()) {
        SCOPED_TRACE(hostile.name);
        const auto before = bytesOf(files().local);
        writeText(files().cloud, hostile.bytes);
        settings->restoreFromIcloud();
        settle();
        advance(1);
        EXPECT_TRUE(driver_->shows("Backup not restored"));
        EXPECT_TRUE(
            driver_->shows(KVImportedSchema::reason(hostile.refusal) + "\nYour data was kept unchanged."));
        EXPECT_EQ(bytesOf(files().local), before);
        EXPECT_THAT(leftovers(), ::testing::ElementsAre());
        execute("INSERT INTO LOG (exercise_name, weight, reps) VALUES ('Bench Press', '82.5', '8')");
        EXPECT_EQ(value("SELECT count(*) FROM WORKOUT"), workouts);
        advance(2.5);
    }
}

// A file that is refused, or whose download does not finish, was not restored: the "Last backup"
// line keeps what it said.
TEST_F(SettingsCloudBackupTest, ARestoreThatFailsLeavesTheLastBackupLineAsItWas) {
    auto settings = showSettings();
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    const std::string unknown = "Last backup date unknown";
    ASSERT_EQ(settings->icloudBackupCell->detailTextLabel()->text(), unknown);
    const struct {
        const char* what;
        double wait;
        std::function<void()> prepare;
    } cases[] = {
        {"refused", 1, [] { writeText(files().cloud, "garbage"); }},
        {"not downloaded", SettingsViewController::kDownloadTimeout + 1,
         [] {
             platform::CloudDrive::defaultDrive().setDownloadStatus(
                 "database.sql", platform::CloudDownloadStatus::NotDownloaded);
         }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        testCase.prepare();
        settings->restoreFromIcloud();
        settle();
        advance(testCase.wait);
        EXPECT_FALSE(settings->cloudTimer) << "the restore has ended";
        EXPECT_EQ(settings->icloudBackupCell->detailTextLabel()->text(), unknown);
        EXPECT_FALSE(KVDefaults::standard().dateForKey("icloudBackupDate"));
        advance(2.5);
    }
}

TEST_F(SettingsCloudBackupTest, TheRefusalReadsInTheLanguageOfThePerson) {
    const struct {
        const char* language;
        const char* label;
        const char* kept;
    } languages[] = {{"en", "Backup not restored", "Your data was kept unchanged."},
                     {"de", "Sicherung nicht wiederhergestellt", "Deine Daten bleiben unverändert."}};
    auto settings = showSettings();
    writeText(files().cloud, hostileDatabaseFiles().front().bytes);
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        platform::Locale::setSystemLanguages({language.language});
        platform::Bundle::main().reloadStringTables();
        settings->restoreFromIcloud();
        settle();
        advance(1);
        EXPECT_TRUE(driver_->shows(language.label));
        EXPECT_TRUE(driver_->shows(KVImportedSchema::reason(KVImportedSchema::Refusal::Trigger) + "\n" +
                                   language.kept));
        advance(2.5);
    }
}

// Before this check, such a file failed later with a text in English only.
TEST_F(SettingsCloudBackupTest, ABackupWithoutAKeyColumnIsRefusedWithThatReasonInThePersonsLanguage) {
    platform::Locale::setSystemLanguages({"de"});
    platform::Bundle::main().reloadStringTables();
    auto settings = showSettings();
    writeText(
        files().cloud,
        databaseMadeBy("CREATE TABLE EXERCISE (name TEXT PRIMARY KEY); CREATE TABLE WORKOUT (workout_id "
                       "INTEGER PRIMARY KEY); CREATE TABLE LOG (exercise_name TEXT)"));
    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Sicherung nicht wiederhergestellt"));
    EXPECT_TRUE(driver_->shows(
        "Einer Tabelle der Datei fehlt ihre Schlüsselspalte.\nDeine Daten bleiben unverändert."));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
    advance(2.5);
}

// Every screen reads today's columns: a backup of an early version shows its data only once its
// tables have them, with the fills of the column additions but calories, which stay unknown.
TEST_F(SettingsCloudBackupTest, AnEarlyVersionsBackupShowsItsDataOnEveryScreenAfterTheRestore) {
    auto settings = showSettings();
    writeText(files().cloud, earlyVersionDatabase());
    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Restore success"));
    EXPECT_FALSE(std::filesystem::exists(SettingsCloudBackup::keptFile(files())));
    for (const std::string table : {"EXERCISE", "WORKOUT", "LOG", "TRACKER"}) {
        std::vector<std::string> current;
        for (const auto& column : *KVTableLayout::columnsOf(table)) {
            current.push_back(column.name);
        }
        EXPECT_EQ(columnsOf(table), current) << table;
    }
    EXPECT_THAT(rows("SELECT exercise_musclegroup, exercise_id, superset, calories FROM LOG ORDER BY log_id"),
                ElementsAre("musclegroup|100025|NO|NULL", "musclegroup|id|NO|NULL"));
    // Before the exercise number the name was the key: the backup's "Bench Press" is the built-in.
    EXPECT_THAT(rows("SELECT id, icon FROM EXERCISE WHERE name = 'Bench Press'"),
                ElementsAre("100025|bench-press"));
    EXPECT_THAT(rows("SELECT name FROM EXERCISE WHERE id = 'id'"), ElementsAre("Towel Curl"));
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE WHERE id <> 'id'"), "408");
    EXPECT_THAT(rows("SELECT target_set_nr, target_reps_nr, exercise_id, workout_description, last_weight, "
                     "superset FROM WORKOUT WHERE workout_exercise_name = 'Towel Curl'"),
                ElementsAre("0|0|id|||NO"));
    advance(2.5);
    EXPECT_EQ(value("SELECT count(*) FROM sqlite_master WHERE name = 'SETTINGS'"), "1");
    EXPECT_TRUE(settings->convertWelcomeController);

    auto workouts = std::make_shared<WorkoutViewController>();
    showStack({workouts}, 1);
    EXPECT_THAT(namesIn(*workouts->tableView(), 1), ElementsAre("Handed over"));
    auto workout = std::make_shared<WorkoutExerciseListViewController>();
    workout->setWorkoutName("Handed over");
    showStack({workouts, workout}, 1);
    EXPECT_THAT(namesIn(*workout->tableView), ElementsAre("Bench Press", "Towel Curl"));
    EXPECT_THAT(namesIn(*showList("Arms", 0)->tableView()),
                AllOf(Contains("Towel Curl"), Contains("Barbell Curl")));

    auto calendar = std::make_shared<LogCalendarViewController>(true);
    showStack({calendar}, 2);
    const auto day = gmt(2016, 3, 1, 12);
    calendar->monthView->selectDate(day);
    calendar->calendarMonthViewDidSelectDate(*calendar->monthView, day);
    ASSERT_EQ(calendar->tableView->numberOfRowsInSection(0), 1);
    EXPECT_EQ(calendar->cellForRowAtIndexPath(*calendar->tableView, {0, 0})->textLabel()->text(),
              "Handed over");

    SQLiteConnection connection;
    ASSERT_TRUE(connection.open(KVDatabase::databasePath()));
    const auto csv = platform::FileLocations::documents() / "Kelvaro.csv";
    ASSERT_TRUE(KVLogCSVExporter::exportCsv(connection.handle(), csv));
    EXPECT_THAT(bytesOf(csv), AllOf(HasSubstr("\"Bench Press\",\"1\",\"80\",\"5\",\"heavy\""),
                                    HasSubstr("\"Towel Curl\",\"1\",\"12\",\"10\"")));
}

// A backup's icon texts may name a folder or be one NUL byte: it is restored, and the workout that
// holds such exercises opens with the placeholder picture in their rows.
TEST_F(SettingsCloudBackupTest, ARestoredIconNamingAFolderOrANulByteOpensItsWorkout) {
    const auto folder = dataDirectory() / "shelf.png";
    std::filesystem::create_directory(folder);
    execute(oddIconWorkout(folder));
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    execute(kRemoveOddIconWorkout);
    auto settings = showSettings();
    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Restore success"));

    auto workouts = std::make_shared<WorkoutViewController>();
    auto workout = std::make_shared<WorkoutExerciseListViewController>();
    workout->setWorkoutName("Odd");
    showStack({workouts, workout}, 1);
    EXPECT_THAT(namesIn(*workout->tableView), ElementsAre("Shelf", "Nul"));
    const auto placeholder = platform::Image::named("icon");
    ASSERT_TRUE(placeholder);
    for (long row : {0, 1}) {
        const auto picture = workout->tableView->cellForRowAtIndexPath({0, row})->imageView()->image();
        ASSERT_TRUE(picture) << row;
        EXPECT_EQ(picture->hash(), placeholder->hash()) << row;
    }
}

TEST_F(SettingsCloudBackupTest, ABackupOfConvertedDataIsRestoredWithoutAConversion) {
    auto settings = showSettings();
    ASSERT_TRUE(KVTableSettings::defaultTable().createTableIfNotExists());
    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(true));
    KVDefaults::group().setString("UnitWeight", "Lb");
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Restore success"));
    advance(2.5);
    EXPECT_FALSE(settings->convertWelcomeController);
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
}

// At the end of the restore the flag cannot be read (another connection holds the file): the
// data may well be converted, so no conversion is offered for it.
TEST_F(SettingsCloudBackupTest, AFlagThatCannotBeReadAfterARestoreOffersNoConversion) {
    auto settings = showSettings();
    ASSERT_TRUE(KVTableSettings::defaultTable().createTableIfNotExists());
    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(true));
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    settings->restoreFromIcloud();
    settle();
    advance(1);
    ASSERT_TRUE(driver_->shows("Restore success"));
    {
        const HeldWriteLock lock(KVDatabase::databasePath(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        advance(2.5);
    }
    EXPECT_FALSE(settings->convertWelcomeController);
    EXPECT_TRUE(KVTableSettings::defaultTable().converted());
}

// The recompressed pictures and their flag are written together: pictures recompressed under a
// flag left at NO would be recompressed again, and lose more, at the next restore.
TEST_F(SettingsCloudBackupTest, PicturesRecompressedAfterARestoreStandOnlyWithTheirFlag) {
    auto settings = showSettings();
    const std::string picture =
        platform::Base64::encode(platform::Image::filled(platform::Color::rgb(0, 0, 1), {100, 50}).pngData());
    execute("INSERT INTO EXERCISE (name, icon, image, id) VALUES ('Jo''s Press', 'icon', '" + picture +
            "', 'id')");
    ASSERT_TRUE(KVTableSettings::defaultTable().createTableIfNotExists());
    ASSERT_TRUE(KVTableSettings::defaultTable().setConverted(true));
    ASSERT_TRUE(KVTableSettings::defaultTable().setImageOptimized(false));
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    const RefusedOnce refusal(SQLITE_UPDATE, "SETTINGS");
    settings->restoreFromIcloud();
    settle();
    advance(1);
    ASSERT_TRUE(driver_->shows("Restore success"));
    advance(2.5);
    ASSERT_TRUE(refusal.refused());
    EXPECT_EQ(value("SELECT image FROM EXERCISE WHERE name = 'Jo''s Press'"), picture);
    EXPECT_THAT(rows("SELECT flag, value FROM SETTINGS ORDER BY flag"),
                ElementsAre("converted|1", "imageOptimized|0"));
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

// A backup replaces the old backup together with the journal, WAL and -shm beside its name (beside a
// link's own name, never beside what it leads to): after it, SQLite reading the cloud folder and the
// restore read what was backed up, not the old backup's rows rolled back or replayed into it.
TEST_F(SettingsCloudBackupTest, ASecondBackupBesideTheOldOnesJournalOrWalIsWhatSQLiteAndTheRestoreRead) {
    namespace fs = std::filesystem;
    backUpMoreSets();
    const auto sound = bytesOf(files().cloud);
    const auto linkToBackupElsewhere = [this] {
        fs::rename(files().cloud, elsewhereFolder() / "database.sql");
        fs::create_symlink(elsewhereFolder() / "database.sql", files().cloud);
    };
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a hot journal", [this] { leaveBackupAsAKillWould(Killed::DuringTheChange); }},
        {"a WAL with a committed change, and its -shm",
         [this] { leaveBackupAsAKillWould(Killed::AfterTheCommitInWal); }},
        {"a link to the backup with a hot journal beside the link",
         [&] {
             leaveBackupAsAKillWould(Killed::DuringTheChange);
             linkToBackupElsewhere();
         }},
        {"a link to the backup with a hot journal beside the file it leads to",
         [&] {
             leaveBackupAsAKillWould(Killed::DuringTheChange);
             fs::rename(files().cloud.string() + "-journal", elsewhereFolder() / "database.sql-journal");
             linkToBackupElsewhere();
         }},
    };
    const std::vector<std::string> backedUp = {"100|2001"};
    for (const auto& old : cases) {
        SCOPED_TRACE(old.what);
        putBackAlone(sound);
        old.make();
        const auto inElsewhere = entriesBelow(elsewhereFolder());
        execute("UPDATE LOG SET weight = '100'");

        ASSERT_FALSE(SettingsCloudBackup::backup(files()));
        EXPECT_THAT(entriesBelow(files().cloud.parent_path()),
                    ElementsAre(::testing::StartsWith("database.sql: ")));
        EXPECT_EQ(entriesBelow(elsewhereFolder()), inElsewhere);
        EXPECT_EQ(weightsAsSQLiteReadsTheCloudFolder(), backedUp);
        EXPECT_EQ(weightsRestoredOverNoSets(), backedUp);
    }
}

// A journal, WAL or -shm beside the old backup that is no regular file is none the backup can set
// aside: the backup fails as a failed replacement does, and nothing anywhere changes.
TEST_F(SettingsCloudBackupTest, ABackupBesideACompanionThatIsNoFileFailsAndChangesNothing) {
    namespace fs = std::filesystem;
    const fs::path elsewhere = elsewhereFolder();
    fs::create_directories(elsewhere);
    writeText(elsewhere / "journal", "mine");
    ASSERT_EQ(mkfifo((elsewhere / "pipe").c_str(), 0600), 0);
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } kinds[] = {
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a link to a file", [&](const fs::path& at) { fs::create_symlink(elsewhere / "journal", at); }},
        {"a link to a pipe", [&](const fs::path& at) { fs::create_symlink(elsewhere / "pipe", at); }},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"a link leading nowhere", [&](const fs::path& at) { fs::create_symlink(elsewhere / "none", at); }},
        {"a link loop", [](const fs::path& at) { fs::create_symlink(at.filename(), at); }},
    };
    auto settings = showSettings();
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    const platform::Date lastBackup{1.5e9};
    KVDefaults::standard().setObject("icloudBackupDate", platform::Value(lastBackup));
    execute("UPDATE LOG SET weight = '100'");
    const auto inElsewhere = entriesBelow(elsewhere);
    for (const auto& kind : kinds) {
        for (const std::string suffix : {"-journal", "-wal", "-shm"}) {
            SCOPED_TRACE(std::string(kind.what) + " as " + suffix);
            kind.make(files().cloud.string() + suffix);
            const auto inCloud = entriesBelow(files().cloud.parent_path());
            settings->backupToIcloud();
            settle();
            EXPECT_TRUE(driver_->shows("Error during backup"));
            EXPECT_EQ(KVDefaults::standard().dateForKey("icloudBackupDate"), lastBackup);
            EXPECT_EQ(entriesBelow(files().cloud.parent_path()), inCloud);
            EXPECT_EQ(entriesBelow(elsewhere), inElsewhere);
            EXPECT_THAT(leftovers(), ElementsAre());
            advance(2.5);
            fs::remove_all(files().cloud.string() + suffix);
        }
    }
}

// A kill between any two steps of the backup's replacement leaves, once the next start has run, the
// old backup whole (its hot journal beside it, so that SQLite reads it rolled back) or the new one.
TEST_F(SettingsCloudBackupTest, AfterAKillDuringTheBackupTheStartLeavesTheOldBackupWholeOrTheNewOne) {
    namespace fs = std::filesystem;
    backUpMoreSets();
    leaveBackupAsAKillWould(Killed::DuringTheChange);
    const auto old = entriesBelow(files().cloud.parent_path());
    ASSERT_NE(weightsOfTheBackupAlone(), kUndone);
    const fs::path working = platform::FileContents::temporaryFor(files().cloud, "-replacing-0");
    const auto setAside = [&](bool withJournal) {
        fs::create_directory(working);
        fs::rename(files().cloud, working / "database.sql");
        if (withJournal) {
            fs::rename(files().cloud.string() + "-journal", working / "database.sql-journal");
        }
    };
    execute("UPDATE LOG SET weight = '100'");
    const struct {
        const char* what;
        std::function<void()> killed;
        std::vector<std::string> reads;
    } steps[] = {
        {"with the old backup set aside", [&] { setAside(false); }, kUndone},
        {"with the old backup and its journal set aside", [&] { setAside(true); }, kUndone},
        {"with the new backup in place",
         [&] {
             setAside(true);
             ASSERT_FALSE(platform::FileManager::copyItem(files().local, files().cloud));
         },
         {"100|2001"}},
    };
    const auto sound = bytesOf(files().cloud);
    const auto journal = bytesOf(files().cloud.string() + "-journal");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        putBackAlone(sound);
        writeText(files().cloud.string() + "-journal", journal);
        ASSERT_EQ(entriesBelow(files().cloud.parent_path()), old);
        step.killed();

        SettingsCloudBackup::recoverInterruptedBackup();
        EXPECT_FALSE(fs::exists(working));
        EXPECT_EQ(weightsAsSQLiteReadsTheCloudFolder(), step.reads);
    }
}

// The backup copies the database as one committed state: while another connection is writing out a
// change (its first pages already in the file, the journal that undoes them beside it), the backup
// fails and the previous backup stays whole, never a copy of the change half made.
TEST_F(SettingsCloudBackupTest, ABackupNeverCopiesAChangeHalfWrittenOut) {
    backUpMoreSets();
    SQLiteConnection::setBusyTimeout(50);
    {
        SQLiteConnection writer;
        ASSERT_TRUE(writer.open(files().local));
        ASSERT_EQ(sqlite3_exec(writer.handle(), "PRAGMA cache_size = 2; BEGIN; UPDATE LOG SET weight = '90'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(std::filesystem::exists(files().local.string() + "-journal"));

        EXPECT_TRUE(SettingsCloudBackup::backup(files()));
        EXPECT_EQ(weightsAsSQLiteReadsTheCloudFolder(), kUndone);
        EXPECT_THAT(leftovers(), ElementsAre(files().local.filename().string() + "-journal"));
    }
    SQLiteConnection::setBusyTimeout(SQLiteConnection::kBusyTimeoutMilliseconds);
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    EXPECT_EQ(weightsAsSQLiteReadsTheCloudFolder(), kUndone);
}

// SQLite deletes the super-journal that a hot journal names once it has played the journal back. A
// backup whose journal names anything that stands anywhere is refused before anything is copied: the
// person's data, the named file and the cloud folder stay. One that names nothing is no hot journal
// to SQLite, and the backup is restored as SQLite reads it.
TEST_F(SettingsCloudBackupTest, ABackupWhoseJournalNamesASuperJournalThatStandsIsRefusedAndTouchesNothing) {
    namespace fs = std::filesystem;
    backUpMoreSets();
    const auto sound = bytesOf(files().cloud);
    const fs::path journal = files().cloud.string() + "-journal";
    const fs::path notes = elsewhereFolder() / "notes.txt";
    const auto nameInJournal = [&](const fs::path& named) {
        leaveBackupAsAKillWould(Killed::DuringTheChange);
        nameSuperJournal(journal, named.string());
    };
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"the super-journal of a commit killed across two databases",
         [this] {
             leaveJournalOfACommitKilledAcrossTwoDatabases(files().cloud, "UPDATE LOG SET weight = '90'");
         }},
        {"the live database", [&] { nameInJournal(files().local); }},
        {"a person's file in the cloud folder",
         [&] {
             writeText(files().cloud.parent_path() / "notes.txt", "notes\n");
             nameInJournal(files().cloud.parent_path() / "notes.txt");
         }},
        {"a person's file elsewhere",
         [&] {
             writeText(notes, "notes\n");
             nameInJournal(notes);
         }},
        {"a folder",
         [&] {
             fs::create_directory(elsewhereFolder() / "folder");
             nameInJournal(elsewhereFolder() / "folder");
         }},
        {"a link leading nowhere",
         [&] {
             fs::create_symlink(elsewhereFolder() / "none", elsewhereFolder() / "link");
             nameInJournal(elsewhereFolder() / "link");
         }},
        {"a pipe",
         [&] {
             ASSERT_EQ(mkfifo((elsewhereFolder() / "pipe").c_str(), 0600), 0);
             nameInJournal(elsewhereFolder() / "pipe");
         }},
    };
    auto settings = showSettings();
    for (const auto& named : cases) {
        SCOPED_TRACE(named.what);
        putBackAlone(sound);
        fs::remove(files().cloud.parent_path() / "notes.txt");
        named.make();
        execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
        const auto local = bytesOf(files().local);
        const auto inCloud = entriesBelow(files().cloud.parent_path());
        const auto inElsewhere = entriesBelow(elsewhereFolder());

        settings->restoreFromIcloud();
        settle();
        advance(1);
        EXPECT_TRUE(driver_->shows("Backup not restored"));
        EXPECT_TRUE(driver_->shows(KVImportedSchema::reason(KVImportedSchema::Refusal::Unreadable) +
                                   "\nYour data was kept unchanged."));
        EXPECT_EQ(bytesOf(files().local), local);
        EXPECT_EQ(entriesBelow(files().cloud.parent_path()), inCloud);
        EXPECT_EQ(entriesBelow(elsewhereFolder()), inElsewhere);
        EXPECT_THAT(leftovers(), ElementsAre());
        advance(2.5);
    }

    putBackAlone(sound);
    nameInJournal(notes);
    const auto alone = weightsOfTheBackupAlone();
    EXPECT_EQ(weightsRestoredOverNoSets(), alone);
}

// A backup that fails for want of room removes its half-written copy and leaves the date of the
// previous backup stored: after a restart the last backup is the earlier one.
TEST_F(SettingsCloudBackupTest, ABackupThatFailsForRoomLeavesThePreviousDateAcrossARestart) {
    namespace fs = std::filesystem;
    const platform::Date lastBackup{1.5e9};
    KVDefaults::standard().setObject("icloudBackupDate", platform::Value(lastBackup));
    ASSERT_TRUE(KVDefaults::standard().synchronize());
    // The temporary folder and the settings share one small disk.
    SmallFileSystem disk(dataDirectory() / "disk", 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    for (const fs::path& folder :
         {platform::FileManager::temporaryDirectory(), platform::FileLocations::preferences()}) {
        const fs::path moved = dataDirectory() / "disk" / folder.filename();
        fs::copy(folder, moved, fs::copy_options::recursive);
        fs::remove_all(folder);
        fs::create_directory_symlink(moved, folder);
    }
    auto settings = showSettings();
    disk.leaveFree(bytesOf(files().local).size() / 2);

    settings->backupToIcloud();
    settle();
    EXPECT_TRUE(driver_->shows("Error during backup"));
    platform::UserDefaults::resetAll();
    EXPECT_EQ(KVDefaults::standard().dateForKey("icloudBackupDate"), lastBackup);
    EXPECT_THAT(leftovers(), ElementsAre());
    advance(2.5);
}

// With the cloud folder on a file system of its own (a tmpfs, another disk), the backup is written
// there and takes the earlier backup's place as on one file system, also beside the earlier one's hot
// journal; what the backup refuses stays refused; and the backup restores.
TEST_F(SettingsCloudBackupTest, ABackupToACloudFolderOnAnotherFileSystemSucceedsAndRestores) {
    namespace fs = std::filesystem;
    const FolderOnAnotherFileSystem tmpfs(dataDirectory());
    const struct {
        const char* what;
        std::function<bool()> place;
    } fileSystems[] = {
        {"renames into the cloud folder failing",
         [] {
             platform::FileRename::setBeforeEach(renamesApartFrom(files().cloud.parent_path()));
             return true;
         }},
        {"a tmpfs",
         [&] {
             platform::FileRename::setBeforeEach(nullptr);
             if (tmpfs.folder()) {
                 platform::CloudDrive::setContainerDirectory(*tmpfs.folder());
             }
             return tmpfs.folder().has_value();
         }},
    };
    execute(kMoreSets);
    auto settings = showSettings();
    for (const auto& fileSystem : fileSystems) {
        SCOPED_TRACE(fileSystem.what);
        if (!fileSystem.place()) {
            std::cout << "/dev/shm is no file system of its own here: " << fileSystem.what << " left out\n";
            continue;
        }
        const fs::path cloudFolder = files().cloud.parent_path();
        execute("UPDATE LOG SET weight = '80'");
        settings->backupToIcloud();
        settle();
        ASSERT_TRUE(driver_->shows("Backup success"));
        EXPECT_THAT(entriesBelow(cloudFolder), ElementsAre(::testing::StartsWith("database.sql: ")));
        EXPECT_THAT(leftovers(), ElementsAre());
        advance(2.5);

        leaveBackupAsAKillWould(Killed::DuringTheChange);
        execute("UPDATE LOG SET weight = '100'");
        settings->backupToIcloud();
        settle();
        EXPECT_TRUE(driver_->shows("Backup success"));
        EXPECT_THAT(entriesBelow(cloudFolder), ElementsAre(::testing::StartsWith("database.sql: ")));
        EXPECT_EQ(weightsAsSQLiteReadsTheCloudFolder(), (std::vector<std::string>{"100|2001"}));
        EXPECT_THAT(leftovers(), ElementsAre());
        advance(2.5);

        ASSERT_EQ(mkfifo((files().cloud.string() + "-wal").c_str(), 0600), 0);
        const auto inCloud = entriesBelow(cloudFolder);
        settings->backupToIcloud();
        settle();
        EXPECT_TRUE(driver_->shows("Error during backup"));
        EXPECT_EQ(entriesBelow(cloudFolder), inCloud);
        EXPECT_THAT(leftovers(), ElementsAre());
        fs::remove(files().cloud.string() + "-wal");
        advance(2.5);

        execute("UPDATE LOG SET weight = '110'");
        settings->restoreFromIcloud();
        settle();
        advance(1);
        EXPECT_TRUE(driver_->shows("Restore success"));
        EXPECT_EQ(rows(kWeights), (std::vector<std::string>{"100|2001"}));
        advance(2.5);
    }
    platform::CloudDrive::setContainerDirectory({});
}

// The date of the last backup names no backup the cloud folder does not hold: at every step of a
// backup (on one file system or across two), where a kill would end it, the stored date is the
// earlier one; the new date is stored once the new backup is in place.
TEST_F(SettingsCloudBackupTest, UntilTheNewBackupIsInPlaceTheStoredDateIsTheEarlierOne) {
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    writeText(files().cloud.string() + "-journal", "");
    const platform::Date earlier{1.4e9};
    std::vector<std::optional<platform::Date>> storedAtEachStep;
    const platform::FileRename::Step readStoredDate = [&](const auto&, const auto&) {
        storedAtEachStep.push_back(storedBackupDate());
        return std::error_code{};
    };
    auto settings = showSettings();
    for (const auto& fileSystem : onOneFileSystemAndApart(files().cloud.parent_path(), readStoredDate)) {
        SCOPED_TRACE(fileSystem.what);
        KVDefaults::standard().setObject("icloudBackupDate", platform::Value(earlier));
        ASSERT_TRUE(KVDefaults::standard().synchronize());
        storedAtEachStep.clear();
        platform::FileRename::setBeforeEach(fileSystem.step);
        const auto asked = KVStyle::currentDate();
        settings->backupToIcloud();
        settle();
        platform::FileRename::setBeforeEach(nullptr);
        EXPECT_TRUE(driver_->shows("Backup success"));
        EXPECT_THAT(storedAtEachStep,
                    AllOf(::testing::SizeIs(::testing::Ge(2u)), ::testing::Each(std::optional(earlier))));
        const auto stored = storedBackupDate();
        ASSERT_TRUE(stored);
        // The settings keep a date to the second.
        EXPECT_NEAR(stored->secondsSince1970, asked.secondsSince1970, 1);
        advance(2.5);
    }
}

// After a kill at any step of a backup, up to the storing of its date, the next start shows the date
// of the backup the cloud folder holds: the earlier one's (none before a first backup) until the new
// backup is in place, the new one's from then on; on one file system or across two.
TEST_F(SettingsCloudBackupTest, AfterAKillAtAnyStepOfABackupTheDateShownIsThatOfTheBackupTheFolderHolds) {
    namespace fs = std::filesystem;
    const fs::path kills = dataDirectory() / "kills";
    int taken = 0;
    const auto keepCloudFolder = [&] { copyCloudFolder(kills / std::to_string(taken++)); };
    const platform::FileRename::Step atEachRename = [&](const auto&, const auto&) {
        keepCloudFolder();
        return std::error_code{};
    };
    const platform::Date earlier{1.4e9};
    auto& defaults = KVDefaults::standard();
    const auto storeDate = [&](const std::optional<platform::Date>& date) {
        if (date) {
            defaults.setObject(SettingsCloudBackup::kBackupDateKey, platform::Value(*date));
        } else {
            defaults.removeObjectForKey(SettingsCloudBackup::kBackupDateKey);
        }
        ASSERT_TRUE(defaults.synchronize());
    };
    for (const bool first : {true, false}) {
        for (const auto& fileSystem : onOneFileSystemAndApart(files().cloud.parent_path(), atEachRename)) {
            SCOPED_TRACE(std::string(first ? "a first backup " : "a backup over an earlier one ") +
                         fileSystem.what);
            fs::remove_all(files().cloud.parent_path());
            fs::create_directories(files().cloud.parent_path());
            execute("UPDATE LOG SET weight = '80'");
            const auto storedBefore = first ? std::nullopt : std::optional(earlier);
            if (!first) {
                ASSERT_FALSE(SettingsCloudBackup::backup(files()));
                ASSERT_TRUE(platform::FileManager::setModificationDate(files().cloud, earlier));
            }
            storeDate(storedBefore);
            execute("UPDATE LOG SET weight = '100'");
            fs::remove_all(kills);
            fs::create_directory(kills);
            taken = 0;
            const auto asked = KVStyle::currentDate();
            platform::FileRename::setBeforeEach(fileSystem.step);
            ASSERT_FALSE(SettingsCloudBackup::backup(files()));
            platform::FileRename::setBeforeEach(nullptr);
            // Killed before the new date was stored.
            keepCloudFolder();
            ASSERT_GE(taken, 2);

            for (int kill = 0; kill < taken; ++kill) {
                SCOPED_TRACE("killed at step " + std::to_string(kill));
                fs::remove_all(files().cloud.parent_path());
                copyFolderAsItIs(kills / std::to_string(kill), files().cloud.parent_path());
                storeDate(storedBefore);
                SettingsCloudBackup::recoverInterruptedBackup();
                const bool holdsTheNewBackup = fs::exists(files().cloud) &&
                                               weightsOfTheBackupAlone() == std::vector<std::string>{"100|1"};
                const auto shown = SettingsCloudBackup::lastBackupDate();
                if (holdsTheNewBackup) {
                    ASSERT_TRUE(shown);
                    EXPECT_NEAR(shown->secondsSince1970, asked.secondsSince1970, 1);
                } else {
                    EXPECT_EQ(shown, storedBefore);
                }
            }
            if (first) {
                auto settings = showSettings();
                EXPECT_NE(settings->icloudBackupCell->detailTextLabel()->text(), "Last backup date unknown");
            }
        }
    }
}

// A kill at any step of a backup over an earlier one that is a link to a file elsewhere leaves, once
// the next start has run, the link as it was or the new backup: a restore finds either, and the file
// the link leads to stays as it is.
TEST_F(SettingsCloudBackupTest, AKillAtAnyStepOfABackupOverALinkLeavesTheLinkOrTheNewBackupForTheRestore) {
    namespace fs = std::filesystem;
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    fs::create_directories(elsewhereFolder());
    fs::rename(files().cloud, elsewhereFolder() / "backup.sql");
    const auto linkTheEarlierBackup = [this] {
        fs::remove_all(files().cloud.parent_path());
        fs::create_directory(files().cloud.parent_path());
        fs::create_symlink(elsewhereFolder() / "backup.sql", files().cloud);
        writeText(files().cloud.string() + "-shm", "");
    };
    linkTheEarlierBackup();
    const auto linked = entriesBelow(files().cloud.parent_path());
    const auto inElsewhere = entriesBelow(elsewhereFolder());
    const fs::path kills = dataDirectory() / "kills";
    int taken = 0;
    const platform::FileRename::Step keepCloudFolder = [&](const auto&, const auto&) {
        copyCloudFolder(kills / std::to_string(taken++));
        return std::error_code{};
    };
    for (const auto& fileSystem : onOneFileSystemAndApart(files().cloud.parent_path(), keepCloudFolder)) {
        SCOPED_TRACE(fileSystem.what);
        execute("UPDATE LOG SET weight = '100'");
        fs::remove_all(kills);
        fs::create_directory(kills);
        taken = 0;
        platform::FileRename::setBeforeEach(fileSystem.step);
        ASSERT_FALSE(SettingsCloudBackup::backup(files()));
        platform::FileRename::setBeforeEach(nullptr);
        ASSERT_GE(taken, 3);

        for (int kill = 0; kill < taken; ++kill) {
            SCOPED_TRACE("killed before rename " + std::to_string(kill));
            fs::remove_all(files().cloud.parent_path());
            fs::copy(kills / std::to_string(kill), files().cloud.parent_path(),
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks);
            SettingsCloudBackup::recoverInterruptedBackup();
            const auto left = entriesBelow(files().cloud.parent_path());
            const bool stillLinked = left == linked;
            EXPECT_TRUE(stillLinked || (left.size() == 1 && left.front().starts_with("database.sql: ")))
                << ::testing::PrintToString(left);
            EXPECT_EQ(weightsRestoredOverNoSets(), std::vector<std::string>{stillLinked ? "80|1" : "100|1"});
            EXPECT_EQ(entriesBelow(elsewhereFolder()), inElsewhere);
        }
        linkTheEarlierBackup();
    }
}

// When the previous data cannot be put back after a restored file would not open, the screen says
// so, never that it was kept, and the kept copy stays: the next start puts it back.
TEST_F(SettingsCloudBackupTest, ARestoreWhoseUndoFailsSaysSoAndTheNextStartPutsThePreviousDataBack) {
    namespace fs = std::filesystem;
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    const fs::path kept = SettingsCloudBackup::keptFile(files());
    const fs::path unopened = files().local.string() + "-journal";
    platform::FileRename::setBeforeEach([&](const fs::path& from, const fs::path& to) {
        if (to != files().local) {
            return std::error_code{};
        }
        if (from == kept) {
            return std::make_error_code(std::errc::io_error);
        }
        // The restored file cannot be opened in place.
        fs::create_directory(unopened);
        return std::error_code{};
    });
    auto settings = showSettings();
    settings->restoreFromIcloud();
    settle();
    advance(1);
    platform::FileRename::setBeforeEach(nullptr);
    EXPECT_TRUE(driver_->shows("Error restoring backup"));
    EXPECT_TRUE(driver_->shows(
        "Please try again\nThe backup could not be opened.\nThe previous data could not be put back."));
    EXPECT_TRUE(fs::exists(kept));
    advance(2.5);
    fs::remove(unopened);

    KVDatabase::recoverInterruptedRestore();
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "100");
    EXPECT_FALSE(fs::exists(kept));
}

// A restore reported as failed, in a moment when the restored file could not be opened and the
// previous one not put back, never ends with the previous data gone: the restored file reads as
// sound once the moment has passed, yet the next start puts the previous data back, also after a
// second restore that failed alike meanwhile. A restore that opened but whose success could not be
// recorded is reported as failed too, and undone.
TEST_F(SettingsCloudBackupTest, ARestoreReportedAsFailedEndsWithThePreviousDataThoughItsFileReadsSoundLater) {
    namespace fs = std::filesystem;
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    const fs::path kept = SettingsCloudBackup::keptFile(files());
    const fs::path unopened = files().local.string() + "-journal";
    const fs::path mark = DatabaseFileSwap::unconfirmedMark(files().local);
    std::string markBytes;
    const struct {
        const char* what;
        int restores;
        // Done as the restored file takes the database's place.
        std::function<void()> inPlace;
        const char* told;
    } cases[] = {
        {"one restore", 1, [&] { fs::create_directory(unopened); },
         "The backup could not be opened.\nThe previous data could not be put back."},
        {"two restores", 2, [&] { fs::create_directory(unopened); },
         "The backup could not be opened.\nThe previous data could not be put back."},
        {"a success that cannot be recorded", 1,
         [&] {
             markBytes = bytesOf(mark);
             fs::remove(mark);
             fs::create_directory(mark);
             writeText(mark / "held", "");
         },
         "The restore could not be finished.\nThe previous data could not be put back."},
    };
    auto settings = showSettings();
    for (const auto& restore : cases) {
        SCOPED_TRACE(restore.what);
        execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
        platform::FileRename::setBeforeEach([&](const fs::path& from, const fs::path& to) {
            if (to != files().local) {
                return std::error_code{};
            }
            if (from == kept) {
                return std::make_error_code(std::errc::io_error);
            }
            restore.inPlace();
            return std::error_code{};
        });
        for (int tap = 0; tap < restore.restores; ++tap) {
            settings->restoreFromIcloud();
            settle();
            advance(1);
            EXPECT_TRUE(driver_->shows(std::string("Please try again\n") + restore.told));
            advance(2.5);
            // The moment passes, leaving the mark that could not be removed as it was written.
            fs::remove(unopened);
            if (fs::is_directory(mark)) {
                fs::remove_all(mark);
                writeText(mark, markBytes);
            }
        }
        platform::FileRename::setBeforeEach(nullptr);
        EXPECT_EQ(DatabaseFileCheck::judge(files().local), DatabaseFileCheck::Verdict::Sound);

        KVDatabase::recoverInterruptedRestore();
        EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "100");
        EXPECT_THAT(leftovers(), ElementsAre());
    }
}

// A cloud folder on a file system of its own that runs out of room while the new backup is written
// there: the backup fails, the earlier backup stays whole with its date, and nothing of the copy is
// left anywhere; once there is room again the backup succeeds.
TEST_F(SettingsCloudBackupTest, ABackupIntoACloudFolderWithoutRoomLeavesTheEarlierBackupAndItsDate) {
    namespace fs = std::filesystem;
    execute(kMoreSets);
    SmallFileSystem disk(dataDirectory() / "cloud-disk", 16 << 20);
    if (!disk.isMounted()) {
        GTEST_SKIP() << "a file system cannot be mounted here";
    }
    platform::CloudDrive::setContainerDirectory(dataDirectory() / "cloud-disk");
    const fs::path cloudFolder = files().cloud.parent_path();
    auto settings = showSettings();
    settings->backupToIcloud();
    settle();
    ASSERT_TRUE(driver_->shows("Backup success"));
    advance(2.5);
    const auto date = storedBackupDate();
    ASSERT_TRUE(date);

    execute("UPDATE LOG SET weight = '100'");
    advance(60);
    disk.leaveFree(bytesOf(files().local).size() / 2);
    const auto inCloud = entriesBelow(cloudFolder);
    settings->backupToIcloud();
    settle();
    EXPECT_TRUE(driver_->shows("Error during backup"));
    EXPECT_TRUE(
        driver_->shows("Please try again\nThe file \u201cdatabase.sql\u201d couldn\u2019t be replaced.\nNo "
                       "space left on device."));
    EXPECT_EQ(storedBackupDate(), date);
    EXPECT_EQ(entriesBelow(cloudFolder), inCloud);
    EXPECT_THAT(leftovers(), ElementsAre());
    advance(2.5);

    disk.freeSpace();
    settings->backupToIcloud();
    settle();
    EXPECT_TRUE(driver_->shows("Backup success"));
    EXPECT_EQ(weightsAsSQLiteReadsTheCloudFolder(), (std::vector<std::string>{"100|2001"}));
    EXPECT_NE(storedBackupDate(), date);
    platform::CloudDrive::setContainerDirectory({});
}

// The person keeps the database behind links, one with ".." in it: the restore puts the backed-up
// data in the file the system opens through them before it says so, and the person's file where the
// link's letters lead from the folder its name lies in stays as it was.
TEST_F(SettingsCloudBackupTest, ARestoreFollowsALinkUpFromTheFolderItReallyLiesIn) {
    auto settings = showSettings();
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    const DatabaseBehindLinks links(files().local, dataDirectory() / "big");

    settings->restoreFromIcloud();
    settle();
    advance(1);
    EXPECT_TRUE(driver_->shows("Restore success"));
    EXPECT_EQ(value("SELECT weight FROM LOG WHERE log_id = 1"), "80");
    EXPECT_EQ(valueIn(links.target(), "SELECT weight FROM LOG WHERE log_id = 1"), "80");
    EXPECT_FALSE(std::filesystem::exists(SettingsCloudBackup::keptFile(files())));
    EXPECT_TRUE(links.untouched());
}

// The person keeps the database elsewhere and links the live one to it: the restore puts the
// backed-up data where the link leads, keeps the person's file beside it there, and the link stays.
// A link that leads nowhere (its folder away) is refused and stays as it was.
TEST_F(SettingsCloudBackupTest, ARestoreOverALinkedDatabasePutsTheDataWhereTheLinkLeads) {
    namespace fs = std::filesystem;
    ASSERT_FALSE(SettingsCloudBackup::backup(files()));
    execute("UPDATE LOG SET weight = '100' WHERE log_id = 1");
    const fs::path elsewhere = dataDirectory() / "elsewhere";
    const fs::path target = elsewhere / "database.sql";
    fs::create_directories(elsewhere);
    fs::rename(files().local, target);
    fs::create_symlink(target, files().local);
    const auto namesIn = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    };

    ASSERT_FALSE(SettingsCloudBackup::restore(files()));
    EXPECT_TRUE(fs::exists(elsewhere / "database.sql.before-restore"));
    EXPECT_TRUE(SettingsCloudBackup::confirmRestore(files()));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(files().local)));
    EXPECT_EQ(fs::read_symlink(files().local), target);
    EXPECT_EQ(valueIn(target, "SELECT weight FROM LOG WHERE log_id = 1"), "80");
    EXPECT_THAT(leftovers(), ElementsAre());
    EXPECT_THAT(namesIn(elsewhere), ElementsAre("database.sql"));

    fs::rename(elsewhere, dataDirectory() / "away");
    const auto failure = SettingsCloudBackup::restore(files());
    ASSERT_TRUE(failure);
    const auto& error = std::get<platform::FileError>(*failure);
    EXPECT_EQ(error.localizedFailureReason,
              "The link leads to \u201c" + target.string() + "\u201d, which doesn\u2019t exist.");
    EXPECT_EQ(fs::read_symlink(files().local), target);
    EXPECT_THAT(leftovers(), ElementsAre());
    fs::rename(dataDirectory() / "away", elsewhere);
    EXPECT_EQ(valueIn(target, "SELECT weight FROM LOG WHERE log_id = 1"), "80");
    EXPECT_THAT(namesIn(elsewhere), ElementsAre("database.sql"));
}
