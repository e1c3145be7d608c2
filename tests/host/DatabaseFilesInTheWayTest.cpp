// A start whose database has a journal, WAL or -shm that is no regular file ends at once and says
// which file stands in the way; it never waits on a pipe, never aborts, and leaves the entry where
// it is. With the entry gone, the program starts. A database file that is a link to nothing or a
// link round in a loop ends the start likewise, saying so, and is used again once its target is
// back or the link gone. A companion beside a database this start neither opens nor makes stops
// nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/SQLiteConnection.h"
#include "support/TestEnvironment.h"
#include "tests/host/RunningProgram.h"

namespace {

namespace fs = std::filesystem;

class DatabaseFilesInTheWayTest : public FreshInstallation {
protected:
    fs::path installation() const { return dataDirectory().parent_path() / "installation"; }
    fs::path groupDatabase() const {
        return installation() / "AppGroups" / "group.apple.watch" / "database.sql";
    }
    fs::path documentsDatabase() const { return installation() / "Documents" / "database.sql"; }
    fs::path healthStore() const { return installation() / "Health" / "healthstore.sqlite"; }
    fs::path errorFile() const { return dataDirectory().parent_path() / "kelvaro.err"; }

    std::string errors() const { return RunningProgram::textOf(errorFile()); }

    // A first start that has made its database, stopped.
    void install() {
        RunningProgram program(installation(), errorFile());
        const auto deadline = std::chrono::steady_clock::now() + RunningProgram::kPatience;
        while (!fs::exists(groupDatabase()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(fs::exists(groupDatabase()));
        const int status = program.stop(SIGTERM);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors();
    }

    void expectRefusedFor(const fs::path& entry) {
        expectRefusedSaying(entry, "kelvaro: " + entry.string() +
                                       " is no regular file, so the database beside it cannot be "
                                       "opened; move it away and start again\n");
    }

    void expectRefusedSaying(const fs::path& entry, const std::string& reason) {
        const auto kind = fs::symlink_status(entry).type();
        const auto status = RunningProgram::runToEnd(RunningProgram::arguments(installation()), errorFile());
        ASSERT_TRUE(status) << "the start did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        EXPECT_EQ(errors(), reason);
        EXPECT_EQ(fs::symlink_status(entry).type(), kind) << "the entry was left where it is";
    }

    void expectServed() {
        RunningProgram program(installation(), errorFile());
        const int status = program.stop(SIGTERM);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors();
    }
};

// A mark the program never writes, in a database file of the person's.
void markAsThePersons(const fs::path& database) {
    SQLiteConnection connection;
    ASSERT_TRUE(connection.open(database));
    ASSERT_TRUE(connection.runAll({"CREATE TABLE persons_mark (x)", "INSERT INTO persons_mark VALUES (7)"}));
}

bool holdsThePersonsMark(const fs::path& database) {
    SQLiteConnection connection;
    return connection.open(database, SQLITE_OPEN_READONLY) &&
           connection.run("SELECT x FROM persons_mark WHERE x = 7") == SQLITE_ROW;
}

// Kinds of entry where the program keeps a database's journal, WAL or -shm.
struct CompanionKind {
    const char* what;
    std::function<void(const fs::path&)> make;
};

std::vector<CompanionKind> companionKinds(const fs::path& elsewhere) {
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "journal") << "mine";
    return {
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a link to a file",
         [elsewhere](const fs::path& at) { fs::create_symlink(elsewhere / "journal", at); }},
    };
}

constexpr const char* kSuffixes[] = {"-journal", "-wal", "-shm"};

TEST_F(DatabaseFilesInTheWayTest, AStartSaysWhichFileStandsInTheDatabasesWayAndLeavesIt) {
    install();
    const fs::path elsewhere = dataDirectory() / "elsewhere";
    fs::create_directories(elsewhere / "folder");
    std::ofstream(elsewhere / "journal") << "mine";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } kinds[] = {
        {"a pipe", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a link to a file", [&](const fs::path& at) { fs::create_symlink(elsewhere / "journal", at); }},
        {"a link to a folder",
         [&](const fs::path& at) { fs::create_directory_symlink(elsewhere / "folder", at); }},
        {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"a link loop", [](const fs::path& at) { fs::create_symlink(at.filename(), at); }},
    };
    for (const auto& kind : kinds) {
        for (const std::string suffix : {"-journal", "-wal", "-shm"}) {
            SCOPED_TRACE(std::string(kind.what) + " as " + suffix);
            const fs::path companion = groupDatabase().string() + suffix;
            kind.make(companion);
            expectRefusedFor(companion);
            fs::remove(companion);
        }
    }

    expectServed();
}

// A database file, or the health store, that is a link leading back round to itself (directly or
// through another link) ends the start, saying which and what to do; the link stays, and once it
// is gone the program starts with the person's data.
TEST_F(DatabaseFilesInTheWayTest, ALinkThatLeadsBackToItselfEndsTheStartSayingSo) {
    install();
    markAsThePersons(groupDatabase());
    const struct {
        fs::path file;
        const char* opened;
    } files[] = {
        {groupDatabase(), "the database"},
        {documentsDatabase(), "the database"},
        {healthStore(), "the health store"},
    };
    const fs::path aside = installation() / "aside";
    for (const auto& [file, opened] : files) {
        for (const bool throughAnother : {false, true}) {
            SCOPED_TRACE(file.string() + (throughAnother ? " through another link" : " to itself"));
            const bool stood = fs::exists(file);
            if (stood) {
                fs::rename(file, aside);
            }
            const fs::path other = file.parent_path() / "other";
            fs::create_symlink(throughAnother ? other.filename() : file.filename(), file);
            if (throughAnother) {
                fs::create_symlink(file.filename(), other);
            }

            expectRefusedSaying(file, "kelvaro: " + file.string() +
                                          " is a link that leads back to itself, so " + opened +
                                          " cannot be opened; remove the link, and start again\n");
            EXPECT_EQ(fs::read_symlink(file), throughAnother ? other.filename() : file.filename());

            fs::remove(file);
            fs::remove(other);
            if (stood) {
                fs::rename(aside, file);
            }
            expectServed();
            EXPECT_TRUE(holdsThePersonsMark(groupDatabase()));
        }
    }
}

// The person keeps each database file in a folder of their own and links it in; while that folder
// is away the start ends, saying so, and once it is back the program uses the person's file.
TEST_F(DatabaseFilesInTheWayTest, ADatabaseFileLinkedToNothingEndsTheStartAndIsUsedOnceItsTargetIsBack) {
    install();
    markAsThePersons(groupDatabase());
    fs::copy_file(groupDatabase(), dataDirectory() / "documents-database.sql");
    const fs::path kept = dataDirectory() / "kept";
    const fs::path away = dataDirectory() / "away";
    for (const fs::path& file : {groupDatabase(), documentsDatabase(), healthStore()}) {
        SCOPED_TRACE(file.string());
        const bool documents = file == documentsDatabase();
        fs::create_directories(kept);
        const fs::path target = kept / file.filename();
        if (documents) {
            fs::copy_file(dataDirectory() / "documents-database.sql", target);
        } else {
            fs::rename(file, target);
        }
        fs::create_symlink(target, file);
        fs::rename(kept, away);

        expectRefusedSaying(file, "kelvaro: " + file.string() + " is a link to " + target.string() +
                                      ", which is not there, so the database cannot be opened; bring it "
                                      "back or remove the link, and start again\n");
        EXPECT_EQ(fs::read_symlink(file), target);
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(fs::exists(fs::symlink_status(documentsDatabase())), documents);

        fs::rename(away, kept);
        expectServed();
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(fs::read_symlink(file), target);
        EXPECT_EQ(fs::exists(fs::symlink_status(documentsDatabase())), documents);
        if (file != healthStore()) {
            EXPECT_TRUE(holdsThePersonsMark(groupDatabase()));
        }
        fs::remove(file);
        if (!documents) {
            fs::rename(target, file);
        }
        fs::remove_all(kept);
    }
}

// An installation whose database is in the group container: the Documents companions belong to no
// database this start opens.
TEST_F(DatabaseFilesInTheWayTest, ACompanionBesideNoDocumentsDatabaseStopsNoStart) {
    install();
    for (const auto& kind : companionKinds(dataDirectory() / "elsewhere")) {
        for (const std::string suffix : kSuffixes) {
            SCOPED_TRACE(std::string(kind.what) + " as " + suffix);
            const fs::path companion = documentsDatabase().string() + suffix;
            kind.make(companion);
            const auto standing = fs::symlink_status(companion).type();
            expectServed();
            EXPECT_EQ(fs::symlink_status(companion).type(), standing) << "the entry was left where it is";
            EXPECT_FALSE(fs::exists(fs::symlink_status(documentsDatabase())));
            fs::remove(companion);
        }
    }
}

// A Documents database beside the group container's is one a start may open.
TEST_F(DatabaseFilesInTheWayTest, ACompanionThatIsNoFileBesideTheDocumentsDatabaseEndsTheStart) {
    install();
    fs::copy_file(groupDatabase(), documentsDatabase());
    for (const auto& kind : companionKinds(dataDirectory() / "elsewhere")) {
        for (const std::string suffix : kSuffixes) {
            SCOPED_TRACE(std::string(kind.what) + " as " + suffix);
            const fs::path companion = documentsDatabase().string() + suffix;
            kind.make(companion);
            expectRefusedFor(companion);
            fs::remove(companion);
        }
    }
}

// A fresh installation builds its database in Documents and moves it to the group container.
TEST_F(DatabaseFilesInTheWayTest, ACompanionThatIsNoFileWhereAFreshDatabaseGoesEndsTheFirstStart) {
    for (const auto& kind : companionKinds(dataDirectory() / "elsewhere")) {
        for (const fs::path& database : {documentsDatabase(), groupDatabase()}) {
            for (const std::string suffix : kSuffixes) {
                SCOPED_TRACE(std::string(kind.what) + " as " + database.string() + suffix);
                const fs::path companion = database.string() + suffix;
                fs::create_directories(database.parent_path());
                kind.make(companion);
                expectRefusedFor(companion);
                EXPECT_FALSE(fs::exists(fs::symlink_status(documentsDatabase())));
                EXPECT_FALSE(fs::exists(fs::symlink_status(groupDatabase())));
                fs::remove(companion);
            }
        }
    }
}

}  // namespace
