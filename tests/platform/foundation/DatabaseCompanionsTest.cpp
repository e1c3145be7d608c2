/*
 * Tests DatabaseCompanions, which does three things without opening the files involved. It reads
 * the super-journal name recorded at the end of a SQLite rollback journal, says whether that
 * super-journal still stands, and classifies what stands at each companion name of a database. The
 * fixture's leaveHotJournal reproduces a process killed mid-change. readWithSQLite then lets
 * SQLite itself play the journal back, so each result of superJournalNamedBy is checked against
 * the file SQLite really deletes. HotJournals helpers write the record at the journal's end and
 * leave a journal from a commit across two databases.
 */
#include "platform/foundation/DatabaseCompanions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "support/HotJournals.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::DatabaseCompanions;

class DatabaseCompanionsTest : public FreshInstallation {
protected:
    fs::path database() const { return dataDirectory() / "database.sql"; }
    fs::path journal() const { return database().string() + "-journal"; }
    // A person's file that a journal may name.
    fs::path notes() const { return dataDirectory() / "notes.txt"; }

    static void write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    // Opens or creates the file, runs every statement and closes it; a failing statement stops the
    // current test through ASSERT, with the SQL in the message.
    static void run(const fs::path& file, const std::string& sql) {
        sqlite3* connection = nullptr;
        sqlite3_open(file.c_str(), &connection);
        ASSERT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(connection);
    }

    // The database with the hot journal that a kill in the middle of a change of its rows leaves:
    // the change's pages already in the file, the journal that undoes them beside it.
    void leaveHotJournal() const {
        const fs::path writing = dataDirectory() / "writing.sql";
        // 400 rows of 300 characters each make the table span more pages than the two-page cache
        // below can hold.
        run(writing,
            "CREATE TABLE LOG (notes TEXT); WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
            "WHERE x < 400) INSERT INTO LOG SELECT printf('%.*c', 300, 'o') FROM n");
        sqlite3* writer = nullptr;
        sqlite3_open(writing.c_str(), &writer);
        // With a cache of two pages, the open transaction's update must spill changed pages into
        // the database file while the journal holds their originals. Copying both before the close
        // captures that state.
        ASSERT_EQ(sqlite3_exec(writer, "PRAGMA cache_size = 2; BEGIN; UPDATE LOG SET notes = 'x' || notes",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        fs::copy_file(writing, database(), fs::copy_options::overwrite_existing);
        fs::copy_file(writing.string() + "-journal", journal(), fs::copy_options::overwrite_existing);
        // Closing the writer rolls the unfinished change back in writing.sql only; the copies keep
        // the hot state.
        sqlite3_close(writer);
        fs::remove(writing);
    }

    // Has SQLite read the database, as any connection does first: a hot journal is played back.
    void readWithSQLite() const { run(database(), "SELECT count(*) FROM LOG"); }
};

// What the record at the end of a journal names is what SQLite takes for the super-journal: the file
// it deletes after playing the journal back, and no other.
TEST_F(DatabaseCompanionsTest, TheSuperJournalNamedIsTheOneSQLiteTakes) {
    // A name with a two-byte UTF-8 character, whose bytes are negative where char is signed.
    const std::string beyondAscii = (dataDirectory() / "n\xc3\xb6tes.txt").string();
    const bool charIsSigned = std::is_signed_v<char>;
    const struct {
        const char* what;
        std::function<void()> name;
        std::optional<std::string> named;
    } cases[] = {
        {"no record", [] {}, std::nullopt},
        {"a record naming the file", [&] { nameSuperJournal(journal(), notes().string()); },
         notes().string()},
        {"a checksum one off",
         [&] {
             nameSuperJournal(journal(), SuperJournalRecord{notes().string(), 1});
         },
         std::nullopt},
        {"an empty name", [&] { nameSuperJournal(journal(), ""); }, std::nullopt},
        {"a name beyond ASCII", [&] { nameSuperJournal(journal(), beyondAscii); }, beyondAscii},
        {"a name beyond ASCII summed as unsigned bytes",
         [&] {
             // SQLite sums the name's bytes as char, so a sum over unsigned bytes matches only
             // where char is unsigned, as the expected value below encodes.
             nameSuperJournal(journal(), SuperJournalRecord{beyondAscii, 0, true});
         },
         charIsSigned ? std::nullopt : std::optional(beyondAscii)},
        {"a name of 512 bytes, the file's name and a NUL first",
         [&] {
             // The name read stops at the NUL; the padding makes the record 512 bytes, which is
             // still read, while 513 is not.
             std::string name = notes().string() + '\0';
             nameSuperJournal(journal(), name + std::string(512 - name.size(), 'x'));
         },
         notes().string()},
        {"a name of 513 bytes",
         [&] {
             std::string name = notes().string() + '\0';
             nameSuperJournal(journal(), name + std::string(513 - name.size(), 'x'));
         },
         std::nullopt},
        {"a broken magic",
         [&] {
             nameSuperJournal(journal(), notes().string());
             std::fstream(journal(), std::ios::in | std::ios::out | std::ios::binary | std::ios::ate)
                 .seekp(-1, std::ios::end)
                 .put('\0');
         },
         std::nullopt},
    };
    for (const auto& record : cases) {
        SCOPED_TRACE(record.what);
        // A fresh hot journal each round, so each record goes onto a journal of the same shape.
        leaveHotJournal();
        record.name();
        // Both candidate files are rewritten each round, since an earlier round's playback may
        // have deleted one.
        write(notes(), "notes\n");
        write(beyondAscii, "notes\n");
        EXPECT_EQ(DatabaseCompanions::superJournalNamedBy(journal()), record.named);

        readWithSQLite();
        // Both files survive exactly when no name was read: a valid record makes SQLite delete the
        // file it names.
        EXPECT_EQ(fs::exists(notes()) && fs::exists(beyondAscii), !record.named) << "SQLite's reading";
    }
}

// A killed commit across two databases leaves a journal naming the super-journal SQLite made.
TEST_F(DatabaseCompanionsTest, AKilledCommitAcrossTwoDatabasesLeavesAJournalNamingItsSuperJournal) {
    leaveHotJournal();
    // Only the database with its LOG table is wanted here; its journal is dropped so that the
    // helper's commit makes its own.
    fs::remove(journal());
    const auto superJournal =
        leaveJournalOfACommitKilledAcrossTwoDatabases(database(), "UPDATE LOG SET notes = 'y'");
    EXPECT_EQ(DatabaseCompanions::superJournalNamedBy(journal()), superJournal.string());
    EXPECT_TRUE(DatabaseCompanions::namesStandingSuperJournal(database()));
    // Once the super-journal is gone, the journal no longer names one that stands.
    fs::remove(superJournal);
    EXPECT_FALSE(DatabaseCompanions::namesStandingSuperJournal(database()));
}

// What stands at a companion's name, told without opening it: a pipe is never waited on.
TEST_F(DatabaseCompanionsTest, EachKindOfEntryHasItsStanding) {
    using Standing = DatabaseCompanions::Standing;
    const fs::path elsewhere = dataDirectory() / "elsewhere";
    // Link targets are kept in a folder of their own, so removing a companion never removes them.
    fs::create_directories(elsewhere / "folder");
    write(elsewhere / "file", "mine");
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        Standing standing;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, Standing::Absent},
        {"a file", [](const fs::path& at) { write(at, "journal"); }, Standing::File},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, Standing::NoFile},
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, Standing::NoFile},
        {"a link to a file", [&](const fs::path& at) { fs::create_symlink(elsewhere / "file", at); },
         Standing::NoFile},
        {"a link to a folder",
         [&](const fs::path& at) { fs::create_directory_symlink(elsewhere / "folder", at); },
         Standing::NoFile},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/null", at); },
         Standing::NoFile},
        {"a link leading nowhere", [&](const fs::path& at) { fs::create_symlink(elsewhere / "none", at); },
         Standing::LinkToNothing},
        {"a link loop", [](const fs::path& at) { fs::create_symlink(at.filename(), at); },
         Standing::LinkToNothing},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        for (const auto& companion : DatabaseCompanions::of(database())) {
            // Each companion is made, checked and removed alone, so firstNoFile can only point at
            // this one.
            entry.make(companion);
            EXPECT_EQ(DatabaseCompanions::standingOf(companion), entry.standing);
            // Absent and File leave nothing in the way; every other standing is expected to be
            // reported by firstNoFile.
            const bool noFile = entry.standing != Standing::Absent && entry.standing != Standing::File;
            EXPECT_EQ(DatabaseCompanions::firstNoFile(database()),
                      noFile ? std::optional(companion) : std::nullopt);
            // Removes the entry itself; for a link only the link goes, and its target stays.
            fs::remove(companion);
        }
    }
}

}  // namespace
