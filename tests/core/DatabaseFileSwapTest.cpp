#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/DatabaseFileSwap.h"
#include "core/HeldWriteLock.h"
#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "core/RestoreMark.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileRename.h"
#include "support/CoreTestSupport.h"
#include "support/DatabaseBehindLinks.h"

namespace {

namespace fs = std::filesystem;

// A database of the program whose one LOG row holds the marker as its notes.
void writeDatabase(const fs::path& file, const std::string& marker) {
    fs::remove(file);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &handle), SQLITE_OK);
    const std::string statements =
        "CREATE TABLE EXERCISE (name TEXT PRIMARY KEY); CREATE TABLE WORKOUT (workout_id INTEGER PRIMARY "
        "KEY); CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT); INSERT INTO LOG (notes) VALUES ('" +
        marker + "');";
    EXPECT_EQ(sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
}

// The marker of the database in a file; none when there is no file or it holds no marker.
std::optional<std::string> markerOf(const fs::path& file) {
    if (!fs::exists(file)) {
        return std::nullopt;
    }
    sqlite3* handle = nullptr;
    std::optional<std::string> marker;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(handle, "SELECT notes FROM LOG", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        marker = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return marker;
}

// Every note of the database in a file, in the order of the rows, joined by "|".
std::string notesOf(const fs::path& file) {
    SQLiteConnection connection;
    connection.open(file, SQLITE_OPEN_READONLY);
    const auto notes =
        SQLiteStatement::readRows(connection.handle(), "SELECT notes FROM LOG ORDER BY log_id",
                                  [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    std::string joined;
    for (const auto& note : notes) {
        joined += (joined.empty() ? "" : "|") + note;
    }
    return joined;
}

void addNote(const fs::path& file, const std::string& note) {
    SQLiteConnection connection;
    ASSERT_TRUE(connection.open(file));
    ASSERT_EQ(connection.run("INSERT INTO LOG (notes) VALUES ('" + note + "')"), SQLITE_DONE);
}

class DatabaseFileSwapTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        fs::create_directories(folder());
    }
    void TearDown() override {
        DatabaseFileSwap::setBeforeRename(nullptr);
        FreshInstallation::TearDown();
    }
    fs::path folder() const { return dataDirectory() / "swap"; }
    fs::path database() const { return folder() / "database.sql"; }
    fs::path kept() const { return DatabaseFileSwap::keptFile(database()); }
    fs::path restoring() const { return DatabaseFileSwap::restoringFile(database()); }
    fs::path mark() const { return DatabaseFileSwap::unconfirmedMark(database()); }
    // The mark of a restore that put the database as it is now in place.
    bool markAsRestored() const { return RestoreMark::write(mark(), database(), false); }
};

// What a start finds after a kill at each moment of a restore, of this version or an earlier one.
TEST_F(DatabaseFileSwapTest, AStartPutsBackTheKeptFileElseAWholeRestoredOne) {
    enum class Restoring { None, Whole, Torn };
    const struct Case {
        const char* what;
        bool database;
        bool kept;
        Restoring restoring;
        std::optional<std::string> found;
    } cases[] = {
        {"missing database beside the kept file", false, true, Restoring::None, "person"},
        {"missing database beside a whole restored file only", false, false, Restoring::Whole, "restored"},
        {"missing database beside both", false, true, Restoring::Whole, "person"},
        {"missing database beside both, the restored file torn", false, true, Restoring::Torn, "person"},
        {"missing database beside a torn restored file only", false, false, Restoring::Torn, std::nullopt},
        {"missing database and nothing beside it", false, false, Restoring::None, std::nullopt},
        {"database beside both", true, true, Restoring::Whole, "current"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        fs::remove_all(folder());
        fs::create_directories(folder());
        if (testCase.database) {
            writeDatabase(database(), "current");
        }
        if (testCase.kept) {
            writeDatabase(kept(), "person");
        }
        if (testCase.restoring != Restoring::None) {
            writeDatabase(restoring(), "restored");
        }
        if (testCase.restoring == Restoring::Torn) {
            const auto whole = bytesOf(restoring());
            writeFile(restoring(), whole.substr(0, whole.size() / 2));
        }
        const bool putBack = DatabaseFileSwap::recoverMissing(database());
        EXPECT_EQ(markerOf(database()), testCase.found);
        EXPECT_EQ(putBack, !testCase.database && testCase.found.has_value());
        if (putBack) {
            EXPECT_FALSE(fs::exists(kept()));
            EXPECT_FALSE(fs::exists(restoring()));
        }
    }
}

TEST_F(DatabaseFileSwapTest, TheNewFileTakesThePlaceInOneRenameAfterTheOldOneIsKept) {
    writeDatabase(database(), "person");
    writeDatabase(kept(), "kept by an earlier restore");
    writeDatabase(restoring(), "restored");
    std::optional<std::string> inUseAtTheRename;
    std::optional<std::string> keptAtTheRename;
    DatabaseFileSwap::setBeforeRename([&] {
        inUseAtTheRename = markerOf(database());
        keptAtTheRename = markerOf(kept());
    });
    EXPECT_FALSE(DatabaseFileSwap::replace(database(), restoring(), kept()));
    EXPECT_EQ(inUseAtTheRename, "person");
    EXPECT_EQ(keptAtTheRename, "person");
    EXPECT_EQ(markerOf(database()), "restored");
    EXPECT_EQ(markerOf(kept()), "person");
    EXPECT_FALSE(fs::exists(restoring()));
}

// The copy kept of the database in use is one committed state: while another connection is writing
// a change out (its first pages already in the file, the journal that undoes them beside it), no
// copy is kept and an earlier kept file stays; once the change has ended, the copy holds the
// database as committed.
TEST_F(DatabaseFileSwapTest, TheKeptCopyIsOneCommittedStateNeverAChangeHalfWrittenOut) {
    writeDatabase(database(), "person");
    writeDatabase(kept(), "kept by an earlier restore");
    const auto sets = [](const std::string& notes) {
        return "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
               "INSERT INTO LOG (notes) SELECT '" +
               notes + "' FROM n";
    };
    {
        SQLiteConnection setUp;
        ASSERT_TRUE(setUp.open(database()));
        ASSERT_EQ(setUp.run(sets("person")), SQLITE_DONE);
    }
    const auto notesOf = [](const fs::path& file) {
        SQLiteConnection reader;
        reader.open(file, SQLITE_OPEN_READONLY);
        return SQLiteStatement::readRows(reader.handle(),
                                         "SELECT notes || '|' || count(*) FROM LOG GROUP BY notes",
                                         [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    };
    SQLiteConnection::setBusyTimeout(50);
    {
        SQLiteConnection writer;
        ASSERT_TRUE(writer.open(database()));
        ASSERT_EQ(
            sqlite3_exec(writer.handle(), "PRAGMA cache_size = 2; BEGIN; UPDATE LOG SET notes = 'changed'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        ASSERT_TRUE(fs::exists(database().string() + "-journal"));

        EXPECT_FALSE(DatabaseFileSwap::keepCopy(database(), kept()));
        EXPECT_EQ(markerOf(kept()), "kept by an earlier restore");
    }
    SQLiteConnection::setBusyTimeout(SQLiteConnection::kBusyTimeoutMilliseconds);
    EXPECT_TRUE(DatabaseFileSwap::keepCopy(database(), kept()));
    EXPECT_EQ(notesOf(kept()), std::vector<std::string>{"person|2001"});
}

// An earlier version's restore was killed between its renames and nothing put the database back.
TEST_F(DatabaseFileSwapTest, AReplacementWithoutADatabaseLeavesTheKeptFileAlone) {
    writeDatabase(kept(), "person");
    writeDatabase(restoring(), "restored");
    EXPECT_FALSE(DatabaseFileSwap::replace(database(), restoring(), kept()));
    EXPECT_EQ(markerOf(database()), "restored");
    EXPECT_EQ(markerOf(kept()), "person");
}

TEST_F(DatabaseFileSwapTest, AFailedRenameLeavesTheDatabaseInUse) {
    writeDatabase(database(), "person");
    EXPECT_TRUE(DatabaseFileSwap::replace(database(), restoring(), kept()));
    EXPECT_EQ(markerOf(database()), "person");
}

// The parts of a build write through connections of their own, as the program's parts do.
TEST_F(DatabaseFileSwapTest, ABuiltDatabaseTakesItsPlaceOnlyWhenWhole) {
    const auto writeMarker = [this](const std::string& marker, bool partSucceeds) {
        SQLiteConnection part;
        return part.open(database()) && part.inTransaction([&] {
            return part.execute("CREATE TABLE LOG (log_id INTEGER PRIMARY KEY, notes TEXT)") &&
                   part.execute("INSERT INTO LOG (notes) VALUES ('" + marker + "')") && partSucceeds;
        });
    };
    EXPECT_FALSE(DatabaseFileSwap::build(database(), [&] { return writeMarker("half", true) && false; }));
    EXPECT_FALSE(DatabaseFileSwap::build(database(), [&] {
        writeMarker("half", false);
        return true;
    }));
    EXPECT_THROW(static_cast<void>(DatabaseFileSwap::build(database(),
                                                           [&]() -> bool {
                                                               writeMarker("half", true);
                                                               throw std::runtime_error("interrupted");
                                                           })),
                 std::runtime_error);
    EXPECT_FALSE(fs::exists(database()));

    EXPECT_TRUE(DatabaseFileSwap::build(database(), [&] {
        // Another thread's connection does not join the build: there is no database for it yet.
        const bool seenElsewhere = std::async(std::launch::async, [this] {
                                       SQLiteConnection other;
                                       return other.open(database(), SQLITE_OPEN_READONLY);
                                   }).get();
        return writeMarker("built", true) && !seenElsewhere;
    }));
    EXPECT_EQ(markerOf(database()), "built");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder())) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(files, ::testing::ElementsAre("database.sql"));
}

// The copies earlier versions named otherwise than the naming rule go at start, by their exact
// names; every other file stays (the naming rule's are the start's sweep's), also a person's whose
// name begins like one of them.
TEST_F(DatabaseFileSwapTest, AStartRemovesTheCopiesOfEarlierVersionsAndNothingElse) {
    writeDatabase(database(), "current");
    for (const char* earlier :
         {"database.sql.import-Ab12Cd", "database.sql.import-000000-wal", "database.sql.restoring",
          "database.sql.restoring-journal", "database.sql.building", "database.sql.building-shm"}) {
        writeFile(folder() / earlier, "bytes");
    }
    const std::vector<std::string> others = {"database.sql.tmp1",
                                             "notes.txt",
                                             "database.sql.backup",
                                             "database.sql.building-plan.pdf",
                                             "database.sql.building-journal.txt",
                                             "database.sql.restoring.bak",
                                             "database.sql.restoringx",
                                             "database.sql.import-notes.txt",
                                             "database.sql.import-Ab12Cd7",
                                             "database.sql.import-Ab12C",
                                             "database.sql.import-Ab-2Cd",
                                             "database.sql.import-Ab12Cd-wal.bak"};
    for (const auto& other : others) {
        writeFile(folder() / other, "bytes");
    }
    fs::create_directory(folder() / "database.sql.import-Zz99Yy");
    writeFile(folder() / "database.sql.restoring-wal" / "mine.txt", "bytes");
    DatabaseFileSwap::settleAtStart(database());
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder())) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().filename().string());
        }
    }
    std::vector<std::string> expected = others;
    expected.push_back("database.sql");
    EXPECT_THAT(files, ::testing::UnorderedElementsAreArray(expected));
    EXPECT_TRUE(fs::is_directory(folder() / "database.sql.import-Zz99Yy"))
        << "earlier versions made no folder";
    EXPECT_EQ(bytesOf(folder() / "database.sql.restoring-wal" / "mine.txt"), "bytes");
    EXPECT_EQ(markerOf(database()), "current");
}

// A restore killed after its file took the database's place and before it was confirmed: the
// restore had succeeded, so the start confirms it; a file that is no sound database gives way to the
// person's again.
TEST_F(DatabaseFileSwapTest, AStartConfirmsARestoreKilledBeforeItsConfirmationUnlessItsFileIsUnsound) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound" : "unsound");
        fs::remove_all(folder());
        fs::create_directories(folder());
        writeDatabase(kept(), "person");
        if (sound) {
            writeDatabase(database(), "restored");
        } else {
            writeFile(database(), "SQLite format 3 and nothing else");
        }
        DatabaseFileSwap::settleAtStart(database());
        EXPECT_EQ(markerOf(database()), sound ? "restored" : "person");
        EXPECT_FALSE(fs::exists(kept()));
    }
}

// A restore still marked unconfirmed was reported as failed or killed before its outcome was known:
// the start puts the kept file back however sound the restored one is, and where it cannot, leaves
// both with the mark for the next start. A mark alone marks nothing and goes.
TEST_F(DatabaseFileSwapTest, AStartUndoesARestoreMarkedUnconfirmedWhateverItsFileHolds) {
    const fs::path mark = DatabaseFileSwap::unconfirmedMark(database());
    EXPECT_EQ(mark.parent_path(), folder());
    writeDatabase(kept(), "person");
    writeDatabase(database(), "restored");
    ASSERT_TRUE(markAsRestored());
    EXPECT_TRUE(DatabaseFileSwap::isUnconfirmed(database()));
    platform::FileRename::setBeforeEach(
        [](const fs::path&, const fs::path&) { return std::make_error_code(std::errc::io_error); });
    DatabaseFileSwap::settleAtStart(database());
    platform::FileRename::setBeforeEach(nullptr);
    EXPECT_EQ(markerOf(database()), "restored");
    EXPECT_EQ(markerOf(kept()), "person");
    EXPECT_TRUE(fs::exists(mark));

    DatabaseFileSwap::settleAtStart(database());
    EXPECT_EQ(markerOf(database()), "person");
    EXPECT_FALSE(fs::exists(kept()));
    EXPECT_FALSE(fs::exists(mark));

    SCOPED_TRACE("the mark alone");
    ASSERT_TRUE(markAsRestored());
    EXPECT_FALSE(DatabaseFileSwap::isUnconfirmed(database()));
    DatabaseFileSwap::settleAtStart(database());
    EXPECT_EQ(markerOf(database()), "person");
    EXPECT_FALSE(fs::exists(mark));
}

// The mark of a restore guards only the files that restore put in place, as it put them there: a
// start undoes the restore over such a file (also once a VACUUM has rewritten it, as a copy for the
// watch does), keeps one changed since in use and sets the person's kept data aside, telling where,
// and undoes nothing over any other file, such as the person's own after a restore whose rename
// failed and whose mark could not be removed. Each start that puts a file back owes the watch a
// whole copy.
TEST_F(DatabaseFileSwapTest, AMarkGuardsOnlyTheFilesItsRestorePutInPlace) {
    const fs::path aside = kept().string() + ".1";
    const fs::path second = folder() / "second.sql";
    const auto failRenamesTo = [this](std::function<bool(const fs::path&)> fails) {
        platform::FileRename::setBeforeEach([this, fails](const fs::path& from, const fs::path& to) {
            return to == database() && fails(from) ? std::make_error_code(std::errc::io_error)
                                                   : std::error_code{};
        });
    };
    const auto restoreInPlace = [this] {
        ASSERT_FALSE(DatabaseFileSwap::restore(database(), restoring()));
        ASSERT_EQ(notesOf(database()), "restored");
        ASSERT_TRUE(DatabaseFileSwap::isUnconfirmed(database()));
    };
    const struct Case {
        const char* what;
        std::function<void()> restoreAndWork;
        const char* notes;
        const char* setAside;
        bool owesTheWatch;
    } cases[] = {
        {"as restored", restoreInPlace, "person", nullptr, true},
        {"as restored, rewritten by a VACUUM",
         [&, this] {
             restoreInPlace();
             SQLiteConnection connection;
             ASSERT_TRUE(connection.open(database()));
             ASSERT_EQ(connection.run("VACUUM"), SQLITE_DONE);
         },
         "person", nullptr, true},
        {"changed since",
         [&, this] {
             restoreInPlace();
             addNote(database(), "later");
         },
         "restored|later", "person", false},
        {"a second restore meanwhile that could be neither undone nor put in place",
         [&, this] {
             restoreInPlace();
             writeDatabase(second, "second");
             failRenamesTo([](const fs::path&) { return true; });
             EXPECT_TRUE(DatabaseFileSwap::restore(database(), second));
             platform::FileRename::setBeforeEach(nullptr);
         },
         "person", nullptr, true},
        {"the rename failed and the mark and the kept file stayed, then later work",
         [&, this] {
             std::string markBytes;
             std::string keptBytes;
             failRenamesTo([&](const fs::path&) {
                 markBytes = bytesOf(mark());
                 keptBytes = bytesOf(kept());
                 return true;
             });
             EXPECT_TRUE(DatabaseFileSwap::restore(database(), restoring()));
             platform::FileRename::setBeforeEach(nullptr);
             // Their removals failed: both stand as the restore left them.
             writeFile(mark(), markBytes);
             writeFile(kept(), keptBytes);
             addNote(database(), "later");
         },
         "person|later", nullptr, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        fs::remove_all(folder());
        fs::create_directories(folder());
        KVDefaults::standard().removeObjectForKey(DatabaseFileSwap::kDataSetAsideKey);
        writeDatabase(database(), "person");
        writeDatabase(restoring(), "restored");
        testCase.restoreAndWork();
        KVDefaults::standard().removeObjectForKey(KVConnectivityService::kDatabaseDueKey);

        DatabaseFileSwap::settleAtStart(database());
        EXPECT_EQ(notesOf(database()), testCase.notes);
        EXPECT_FALSE(fs::exists(mark()));
        EXPECT_FALSE(fs::exists(kept()));
        EXPECT_EQ(KVDefaults::standard().boolForKey(KVConnectivityService::kDatabaseDueKey),
                  testCase.owesTheWatch);
        if (testCase.setAside) {
            EXPECT_EQ(notesOf(aside), testCase.setAside);
            EXPECT_EQ(KVDefaults::standard().stringForKey(DatabaseFileSwap::kDataSetAsideKey),
                      aside.string());
        } else {
            EXPECT_FALSE(fs::exists(aside));
        }
    }
}

// A failure at each step of a restore leaves the person's data in use, and no mark that a start
// obeys: the mark that cannot be written, the rename, the undo after a check that failed, the
// removal of the mark.
TEST_F(DatabaseFileSwapTest, ARestoreFailingAtAnyStepLeavesThePersonsDataThroughTheNextStart) {
    const struct Case {
        const char* what;
        std::function<void()> fail;
        bool restored;
    } cases[] = {
        {"the mark cannot be written",
         [this] {
             fs::create_directory(mark());
             writeFile(mark() / "held", "");
         },
         false},
        {"the rename into place fails",
         [this] {
             platform::FileRename::setBeforeEach([this](const fs::path&, const fs::path& to) {
                 return to == database() ? std::make_error_code(std::errc::io_error) : std::error_code{};
             });
         },
         false},
        {"the undo fails",
         [this] {
             platform::FileRename::setBeforeEach([this](const fs::path& from, const fs::path&) {
                 return from == kept() ? std::make_error_code(std::errc::io_error) : std::error_code{};
             });
         },
         true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        fs::remove_all(folder());
        fs::create_directories(folder());
        writeDatabase(database(), "person");
        writeDatabase(restoring(), "restored");
        testCase.fail();
        const bool inPlace = !DatabaseFileSwap::restore(database(), restoring());
        EXPECT_EQ(inPlace, testCase.restored);
        if (inPlace) {
            EXPECT_FALSE(DatabaseFileSwap::undoRestore(database()));
        }
        platform::FileRename::setBeforeEach(nullptr);
        if (fs::is_directory(mark())) {
            fs::remove(mark() / "held");
        }
        addNote(database(), inPlace ? "on the restored file" : "later");

        DatabaseFileSwap::settleAtStart(database());
        EXPECT_EQ(notesOf(database()), inPlace ? "restored|on the restored file" : "person|later");
        EXPECT_FALSE(fs::exists(restoring()));
    }
}

// The file put in place takes the mode of the one it replaces, which the person may have set: for a
// restore, its undo and an import, also where the database is a link.
TEST_F(DatabaseFileSwapTest, TheFileInPlaceKeepsTheModeOfTheFileItReplaces) {
    const auto modeOf = [](const fs::path& file) { return fs::status(file).permissions(); };
    const fs::path elsewhere = dataDirectory() / "elsewhere" / "database.sql";
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "a file");
        fs::remove_all(folder());
        fs::remove_all(elsewhere.parent_path());
        fs::create_directories(folder());
        fs::create_directories(elsewhere.parent_path());
        writeDatabase(linked ? elsewhere : database(), "person");
        if (linked) {
            fs::create_symlink(elsewhere, database());
        }
        const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
        fs::permissions(database(), mode);
        writeDatabase(restoring(), "restored");
        fs::permissions(restoring(), fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_FALSE(DatabaseFileSwap::restore(database(), restoring()));
        EXPECT_EQ(modeOf(database()), mode);
        ASSERT_TRUE(DatabaseFileSwap::undoRestore(database()));
        EXPECT_EQ(modeOf(database()), mode);
        writeDatabase(folder() / "incoming.sql", "imported");
        fs::permissions(folder() / "incoming.sql", fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_FALSE(
            DatabaseFileSwap::replace(database(), folder() / "incoming.sql", folder() / "backup.sql"));
        EXPECT_EQ(notesOf(database()), "imported");
        EXPECT_EQ(modeOf(database()), mode);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(database())), linked);
    }
}

// A replacement arriving while a restore is unconfirmed keeps the person's data, not the restored
// file's, and the next start leaves the new file in place.
TEST_F(DatabaseFileSwapTest, AReplacementAfterAnUnconfirmedRestoreKeepsThePersonsData) {
    const fs::path importKept = folder() / "database.sql.backup";
    writeDatabase(kept(), "person");
    writeDatabase(database(), "restored");
    ASSERT_TRUE(markAsRestored());
    writeDatabase(folder() / "incoming.sql", "imported");
    EXPECT_FALSE(DatabaseFileSwap::replace(database(), folder() / "incoming.sql", importKept));
    EXPECT_EQ(markerOf(database()), "imported");
    EXPECT_EQ(markerOf(importKept), "person");
    DatabaseFileSwap::settleAtStart(database());
    EXPECT_EQ(markerOf(database()), "imported");
    EXPECT_FALSE(fs::exists(kept()));
    EXPECT_FALSE(fs::exists(DatabaseFileSwap::unconfirmedMark(database())));
}

// A start that cannot read the file a restore left (another program holds it) judges nothing: the
// restored file is neither replaced by the kept one nor swept away as a leftover.
TEST_F(DatabaseFileSwapTest, AStartThatCannotReadTheRestoredFileReplacesNothing) {
    SCOPED_TRACE("restored file in place beside the kept one");
    writeDatabase(kept(), "person");
    writeDatabase(database(), "restored");
    {
        const HeldWriteLock lock(database(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        DatabaseFileSwap::settleAtStart(database());
    }
    EXPECT_EQ(markerOf(database()), "restored");
    EXPECT_EQ(markerOf(kept()), "person");

    SCOPED_TRACE("restored file alone, the database missing");
    fs::remove_all(folder());
    fs::create_directories(folder());
    writeDatabase(restoring(), "restored");
    {
        const HeldWriteLock lock(restoring(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        EXPECT_TRUE(DatabaseFileSwap::recoverMissing(database()));
    }
    EXPECT_EQ(markerOf(database()), "restored");
}

// The person keeps the database elsewhere and links the one in use to it: every swap puts its file
// where the link leads, with its working files beside that file, and the link stays. A link that
// leads nowhere is replaced by nothing.
TEST_F(DatabaseFileSwapTest, ASwapOverALinkPutsTheFileWhereTheLinkLeadsAndKeepsTheLink) {
    const fs::path elsewhere = dataDirectory() / "elsewhere";
    const fs::path target = elsewhere / "database.sql";
    const auto linked = [&](const std::string& marker) {
        fs::remove_all(folder());
        fs::remove_all(elsewhere);
        fs::create_directories(folder());
        fs::create_directories(elsewhere);
        writeDatabase(target, marker);
        fs::create_symlink(target, database());
    };
    const auto linkStays = [&] {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(database())));
        EXPECT_EQ(fs::read_symlink(database()), target);
    };

    SCOPED_TRACE("a replacement");
    linked("person");
    EXPECT_EQ(kept().parent_path(), elsewhere);
    EXPECT_EQ(restoring().parent_path(), elsewhere);
    writeDatabase(restoring(), "restored");
    EXPECT_FALSE(DatabaseFileSwap::replace(database(), restoring(), kept()));
    linkStays();
    EXPECT_EQ(markerOf(target), "restored");
    EXPECT_EQ(markerOf(kept()), "person");

    SCOPED_TRACE("a start after a kill left an unsound file where the link leads");
    writeFile(target, "SQLite format 3 and nothing else");
    writeFile(platform::FileContents::temporaryFor(target, "-restoring"), "cut short");
    DatabaseFileSwap::settleAtStart(database());
    linkStays();
    EXPECT_EQ(markerOf(target), "person");
    EXPECT_FALSE(fs::exists(kept()));
    EXPECT_FALSE(fs::exists(platform::FileContents::temporaryFor(target, "-restoring")));

    SCOPED_TRACE("a build");
    EXPECT_TRUE(DatabaseFileSwap::build(database(), [] { return true; }));
    linkStays();
    EXPECT_EQ(markerOf(target), std::nullopt);
    EXPECT_TRUE(fs::exists(target));

    SCOPED_TRACE("a link that leads nowhere");
    linked("person");
    writeDatabase(folder() / "database.sql.before-restore", "kept beside the link");
    fs::rename(elsewhere, dataDirectory() / "away");
    writeDatabase(folder() / "incoming.sql", "restored");
    EXPECT_TRUE(DatabaseFileSwap::replace(database(), folder() / "incoming.sql", kept()));
    EXPECT_FALSE(DatabaseFileSwap::recoverMissing(database()));
    DatabaseFileSwap::settleAtStart(database());
    linkStays();
    EXPECT_EQ(markerOf(folder() / "incoming.sql"), "restored");
    EXPECT_EQ(markerOf(folder() / "database.sql.before-restore"), "kept beside the link");
    fs::rename(dataDirectory() / "away", elsewhere);
    EXPECT_EQ(markerOf(target), "person");
    fs::remove_all(elsewhere);
}

// The person keeps the database behind links, one with ".." in it: every swap works on the file the
// system opens through them, never on the file the link's letters spell from the folder its name
// lies in.
TEST_F(DatabaseFileSwapTest, ASwapFollowsALinkUpFromTheFolderItReallyLiesIn) {
    writeDatabase(database(), "person");
    const DatabaseBehindLinks links(database(), dataDirectory() / "big");
    const fs::path target = links.target();

    EXPECT_EQ(DatabaseFileSwap::fileBehind(database()), target);
    EXPECT_EQ(kept(), fs::path(target.string() + ".before-restore"));
    writeDatabase(restoring(), "restored");
    EXPECT_FALSE(DatabaseFileSwap::replace(database(), restoring(), kept()));
    EXPECT_TRUE(links.untouched());
    EXPECT_EQ(markerOf(database()), "restored");
    EXPECT_EQ(markerOf(kept()), "person");

    SCOPED_TRACE("a start after a kill left an unsound file where the link leads");
    writeFile(target, "SQLite format 3 and nothing else");
    DatabaseFileSwap::settleAtStart(database());
    EXPECT_TRUE(links.untouched());
    EXPECT_EQ(markerOf(database()), "person");
    EXPECT_FALSE(fs::exists(kept()));

    SCOPED_TRACE("a build");
    EXPECT_TRUE(DatabaseFileSwap::build(database(), [] { return true; }));
    EXPECT_TRUE(links.untouched());
    EXPECT_EQ(markerOf(database()), std::nullopt);
    EXPECT_TRUE(fs::exists(target));
}

}  // namespace
