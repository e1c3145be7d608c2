// A start whose folders or files stand wrong ends at once, says which name and what stands there
// (or where its way breaks), and has changed nothing: the data folder, the keychain's and the cloud
// drive's folders, the folders on the way to each database, the databases themselves. A database
// whose journal, WAL or -shm is no regular file ends the start likewise; it never waits on a pipe,
// never aborts, and leaves the entry where it is. With the entry gone, the program starts. A
// database file that is a link to nothing or a link round in a loop is used again once its target
// is back or the link gone. A companion beside a database this start neither opens nor makes stops
// nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/SQLiteConnection.h"
#include "support/TestEnvironment.h"
#include "tests/host/RunningProgram.h"

namespace {

namespace fs = std::filesystem;

class PlacesInTheWayTest : public FreshInstallation {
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

TEST_F(PlacesInTheWayTest, AStartSaysWhichFileStandsInTheDatabasesWayAndLeavesIt) {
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
TEST_F(PlacesInTheWayTest, ALinkThatLeadsBackToItselfEndsTheStartSayingSo) {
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
TEST_F(PlacesInTheWayTest, ADatabaseFileLinkedToNothingEndsTheStartAndIsUsedOnceItsTargetIsBack) {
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

        const std::string opened = file == healthStore() ? "the health store" : "the database";
        expectRefusedSaying(file,
                            "kelvaro: " + file.string() + " is a link to " + target.string() +
                                ", which is not there, so " + opened +
                                " cannot be opened; bring it back or remove the link, and start again\n");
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
TEST_F(PlacesInTheWayTest, ACompanionBesideNoDocumentsDatabaseStopsNoStart) {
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
TEST_F(PlacesInTheWayTest, ACompanionThatIsNoFileBesideTheDocumentsDatabaseEndsTheStart) {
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
TEST_F(PlacesInTheWayTest, ACompanionThatIsNoFileWhereAFreshDatabaseGoesEndsTheFirstStart) {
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

// Every entry below folder, links not followed: its kind, and where a link leads or when a file
// was last written and how long it is.
std::map<fs::path, std::string> entriesBelow(const fs::path& folder, const fs::path& leftOut) {
    std::map<fs::path, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path() == leftOut) {
            continue;
        }
        const auto kind = entry.symlink_status().type();
        std::string what = std::to_string(static_cast<int>(kind));
        if (kind == fs::file_type::symlink) {
            what += " to " + fs::read_symlink(entry.path()).string();
        } else if (kind == fs::file_type::regular) {
            what += " of " + std::to_string(entry.file_size()) + " written " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        }
        entries.emplace(entry.path(), what);
    }
    return entries;
}

// A layout the start meets: how it is made from an installed one, and what the start says.
struct Layout {
    const char* what;
    std::function<void()> make;
    std::string says;
    std::vector<std::string> more = {};
};

void loopAt(const fs::path& name) {
    fs::remove_all(name);
    fs::create_symlink(name.filename(), name);
}

void linkAt(const fs::path& name, const fs::path& target) {
    fs::remove_all(name);
    fs::create_symlink(target, name);
}

void fileAt(const fs::path& name) {
    fs::remove_all(name);
    std::ofstream(name) << "in the way";
}

void folderAt(const fs::path& name) {
    fs::remove_all(name);
    fs::create_directories(name);
}

// A folder where a file belongs, a file where a folder belongs, and a loop, a link to nothing or a
// link through a folder that loops at each level, from the data folder down to the databases, and
// at the keychain's and the cloud drive's folders: the start ends saying which name and what it is,
// and has made, opened or changed nothing, in the installation or beside it. The group database
// linked to the folder that holds it, or a plain folder in its place, was opened as an empty
// program; a loop in the Health folder left the health store unavailable without a word; a loop
// at the group or data folder built a fresh database in Documents.
TEST_F(PlacesInTheWayTest, EachFolderAndFileThatStandsWrongEndsTheStartSayingWhatItIs) {
    install();
    const fs::path top = dataDirectory().parent_path();
    const fs::path data = installation();
    const fs::path keychain = top / "installation-keychain";
    const fs::path pristine = top / "pristine";
    fs::create_directory(pristine);
    fs::copy(data, pristine / "data", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::copy(keychain, pristine / "keychain", fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    const fs::path real = fs::canonical(top);
    const fs::path realData = real / "installation";
    const fs::path elsewhere = top / "elsewhere";
    const fs::path group = data / "AppGroups" / "group.apple.watch";
    const fs::path health = data / "Health";
    const auto databaseSays = [](const std::string& name, const std::string& what,
                                 const std::string& action) {
        return "kelvaro: " + name + " " + what + ", so the database cannot be opened; " + action +
               ", and start again\n";
    };
    const auto healthStoreSays = [](const std::string& name, const std::string& what,
                                    const std::string& action) {
        return "kelvaro: " + name + " " + what + ", so the health store cannot be opened; " + action +
               ", and start again\n";
    };

    const std::vector<Layout> layouts = {
        {"the group database a link to the folder that holds it",
         [&] {
             fs::create_directories(elsewhere / "db");
             fs::rename(groupDatabase(), elsewhere / "db" / "database.sql");
             fs::create_symlink("../../../elsewhere/db", groupDatabase());
         },
         databaseSays(
             groupDatabase().string(),
             "is a link to " + (real / "elsewhere" / "db").string() + ", which is a folder, not a file",
             "point the link at a file or remove it")},
        {"a folder at the group database", [&] { folderAt(groupDatabase()); },
         databaseSays(groupDatabase().string(), "is a folder, not a file", "move it away")},
        {"a pipe at the group database",
         [&] {
             fs::remove(groupDatabase());
             ASSERT_EQ(::mkfifo(groupDatabase().c_str(), 0600), 0);
         },
         databaseSays(groupDatabase().string(), "is a pipe, not a file", "move it away")},
        {"a folder at the Documents database beside the group's", [&] { folderAt(documentsDatabase()); },
         databaseSays(documentsDatabase().string(), "is a folder, not a file", "move it away")},
        {"the group folder a link to itself", [&] { loopAt(group); },
         databaseSays(group.string(), "is a link that leads back to itself", "remove the link")},
        {"the group folder a link to nothing", [&] { linkAt(group, "../gone"); },
         databaseSays(group.string(), "is a link to " + (realData / "gone").string() + ", which is not there",
                      "bring it back or remove the link")},
        {"the group folder a link through a folder that loops",
         [&] {
             loopAt(data / "AppGroups" / "spin");
             linkAt(group, "spin/group.apple.watch");
         },
         databaseSays(group.string(),
                      "leads through " + (realData / "AppGroups" / "spin").string() +
                          ", a link that leads round in a loop",
                      "remove that link")},
        {"a file at the group folder", [&] { fileAt(group); },
         databaseSays(group.string(), "is a file, not a folder", "move it away")},
        {"the app groups' folder a link to itself", [&] { loopAt(data / "AppGroups"); },
         databaseSays((data / "AppGroups").string(), "is a link that leads back to itself",
                      "remove the link")},
        {"Documents a link to itself", [&] { loopAt(data / "Documents"); },
         databaseSays((data / "Documents").string(), "is a link that leads back to itself",
                      "remove the link")},
        {"a file at Documents", [&] { fileAt(data / "Documents"); },
         databaseSays((data / "Documents").string(), "is a file, not a folder", "move it away")},
        {"the Health folder a link to itself", [&] { loopAt(health); },
         healthStoreSays(health.string(), "is a link that leads back to itself", "remove the link")},
        {"the Health folder a link into a folder that is not there", [&] { linkAt(health, "away/Health"); },
         healthStoreSays(health.string(),
                         "is a link to " + (realData / "away" / "Health").string() + ", which is not there",
                         "bring it back or remove the link")},
        {"the Health folder a link through a folder that loops",
         [&] {
             loopAt(data / "spin");
             linkAt(health, "spin/Health");
         },
         healthStoreSays(
             health.string(),
             "leads through " + (realData / "spin").string() + ", a link that leads round in a loop",
             "remove that link")},
        {"the Health folder a link into a file",
         [&] {
             fileAt(data / "plain");
             linkAt(health, "plain/Health");
         },
         healthStoreSays(health.string(),
                         "leads through " + (realData / "plain").string() + ", which is a file, not a folder",
                         "move it away")},
        {"a file at the Health folder", [&] { fileAt(health); },
         healthStoreSays(health.string(), "is a file, not a folder", "move it away")},
        {"a folder at the health store", [&] { folderAt(healthStore()); },
         healthStoreSays(healthStore().string(), "is a folder, not a file", "move it away")},
        {"the data folder a link to itself", [&] { loopAt(data); },
         "kelvaro: " + data.string() +
             " is a link that leads back to itself, so the program's data cannot be opened; remove the link, "
             "and start again\n"},
        {"the data folder a link to nothing", [&] { linkAt(data, "gone"); },
         "kelvaro: " + data.string() + " is a link to " + (real / "gone").string() +
             ", which is not there, so the program's data cannot be opened; bring it back or remove the "
             "link, "
             "and start again\n"},
        {"a file at the data folder", [&] { fileAt(data); },
         "kelvaro: " + data.string() +
             " is a file, not a folder, so the program's data cannot be opened; move it away, and start "
             "again\n"},
        {"the keychain folder a link to itself", [&] { loopAt(keychain); },
         "kelvaro: " + keychain.string() +
             " is a link that leads back to itself, so the keychain cannot be opened; remove the link, and "
             "start again\n"},
        {"the keychain folder a link to a drive that is not there",
         [&] { linkAt(keychain, top / "unplugged" / "keychain"); },
         "kelvaro: " + keychain.string() + " is a link to " + (real / "unplugged" / "keychain").string() +
             ", which is not there, so the keychain cannot be opened; bring it back or remove the link, and "
             "start again\n"},
        {"Documents a link to nothing", [&] { linkAt(data / "Documents", "../moved/Documents"); },
         "kelvaro: " + (data / "Documents").string() + " is a link to " +
             (real / "moved" / "Documents").string() +
             ", which is not there, so the database cannot be opened; bring it back or remove the link, and "
             "start again\n"},
        {"a file at the keychain folder", [&] { fileAt(keychain); },
         "kelvaro: " + keychain.string() +
             " is a file, not a folder, so the keychain cannot be opened; move it away, and start again\n"},
        {"a file at the cloud drive's folder", [&] { fileAt(data / "CloudDrive"); },
         "kelvaro: " + (data / "CloudDrive").string() +
             " is a file, not a folder, so the cloud drive cannot be opened; move it away, and start "
             "again\n"},
        {"a chosen cloud folder a link to itself",
         [&] { loopAt(top / "cloud"); },
         "kelvaro: " + (top / "cloud").string() +
             " is a link that leads back to itself, so the cloud drive cannot be opened; remove the link, "
             "and "
             "start again\n",
         {"--cloud-dir", (top / "cloud").string()}},
        {"a chosen cloud folder behind a link to nothing",
         [&] { linkAt(top / "drive", "unmounted"); },
         "kelvaro: " + (top / "drive" / "cloud").string() + " leads through the link " +
             (real / "drive").string() + " to " + (real / "unmounted").string() +
             ", which is not there, so the cloud drive cannot be opened; bring it back or remove that link, "
             "and "
             "start again\n",
         {"--cloud-dir", (top / "drive" / "cloud").string()}},
        {"a chosen keychain folder below a file",
         [&] { fileAt(top / "plain"); },
         "kelvaro: " + (top / "plain" / "keychain").string() + " leads through " + (real / "plain").string() +
             ", which is a file, not a folder, so the keychain cannot be opened; move it away, and start "
             "again\n",
         {"--keychain-dir", (top / "plain" / "keychain").string()}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.what);
        for (const fs::path& made :
             {data, keychain, elsewhere, top / "cloud", top / "drive", top / "plain"}) {
            fs::remove_all(made);
        }
        fs::copy(pristine / "data", data, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::copy(pristine / "keychain", keychain,
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        layout.make();
        const auto before = entriesBelow(top, errorFile());

        const auto status =
            RunningProgram::runToEnd(RunningProgram::arguments(data, layout.more), errorFile());
        ASSERT_TRUE(status) << "the start did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        EXPECT_EQ(errors(), layout.says);
        EXPECT_EQ(entriesBelow(top, errorFile()), before);
    }
}

}  // namespace
