// A program for tools/kill-test.sh: it moves, saves, deletes, imports, restores, backs up, starts
// for the first time or writes one of its working files as the program does, telling on its
// standard output what it has committed, until it is killed; the verify modes then start as the
// next start would and check every committed row and file.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/KVDatabaseImporter.h"
#include "app/KVLeftoverSweep.h"
#include "app/KVSchemaLadder.h"
#include "app/Kelvaro2AppDelegate.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVReview.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "exercises/ExerciseAddViewController.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/FileRename.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/services/ActivityItem.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/Keychain.h"
#include "platform/services/MailOutbox.h"
#include "platform/services/SharedItemsOutbox.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WebImageCache.h"
#include "settings/SettingsCloudBackup.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS EXERCISE (name TEXT PRIMARY KEY, musclegroup TEXT, id TEXT);"
    "CREATE TABLE IF NOT EXISTS WORKOUT (workout_id INTEGER PRIMARY KEY, workout_name TEXT);"
    "CREATE TABLE IF NOT EXISTS LOG (log_id INTEGER PRIMARY KEY, exercise_name TEXT, notes TEXT);";

void configure(const fs::path& dataDirectory) {
    platform::FileLocations::setDataDirectory(dataDirectory);
    platform::FileLocations::setResourcesDirectory(KELVARO_RESOURCES_DIR);
    platform::Bundle::main().setBundleIdentifier(KVConstants::kVeldeBundleID);
    KVConstants::sharedInstance().setBundleID(KVConstants::kVeldeBundleID);
    platform::RunLoop::main().adoptCurrentThread();
}

void execute(const fs::path& file, const std::string& statements) {
    sqlite3* handle = nullptr;
    sqlite3_open(file.c_str(), &handle);
    sqlite3_exec(handle, statements.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

std::string rowsUpTo(long last, std::size_t noteLength) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
           std::to_string(last) +
           ") INSERT OR REPLACE INTO LOG (log_id, exercise_name, notes) SELECT i, 'Squat', printf('%.*c', " +
           std::to_string(noteLength) + ", 'n') FROM n;";
}

fs::path group() {
    return *platform::FileLocations::containerForAppGroup(KVConstants::sharedInstance().appGroupID());
}

void tell(const std::string& what, long id) {
    std::cout << what << ' ' << id << std::endl;
}

// "" when the file opens for writing, which plays back a journal a kill left, and is sound; else
// the fault.
std::string openSound(SQLiteConnection& connection, const fs::path& file) {
    if (!connection.open(file, SQLITE_OPEN_READWRITE)) {
        return "the database does not open";
    }
    SQLiteStatement integrity(connection.handle(), "PRAGMA integrity_check");
    if (!integrity.stepRow() || integrity.textOrEmpty(0) != "ok") {
        return "integrity_check: " + integrity.textOrEmpty(0);
    }
    return "";
}

// The ids of LOG as the next start finds them; "" when the database is sound, else the fault.
std::string check(std::set<long>& ids) {
    SQLiteConnection connection;
    if (const std::string fault = openSound(connection, KVDatabase::databasePath()); !fault.empty()) {
        return fault;
    }
    SQLiteStatement rows(connection.handle(), "SELECT log_id FROM LOG");
    while (rows.stepRow()) {
        ids.insert(rows.intColumn(0));
    }
    return "";
}

// Where a start sets the person's data from before a restore aside when later work stands over it.
fs::path setAsideFile() {
    return DatabaseFileSwap::keptFile(KVDatabase::databasePath()).string() + ".1";
}

bool isSetAside(const fs::path& file) {
    std::error_code ignored;
    return fs::equivalent(file, setAsideFile(), ignored);
}

// Whether a file or folder is one of the program's working files: a temporary by the naming rule,
// a picture handed to the watch from the group container, or a name earlier versions gave.
bool isWorkingFile(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    const bool earlierCopy =
        (name == "database.sql" && entry.path().parent_path().filename() == "tmp") ||
        (name.starts_with("database.sql.") && name != "database.sql.backup" && !isSetAside(entry.path())) ||
        name.ends_with(".partial") || name.ends_with(".part");
    const bool pictureForTheWatch = entry.path().parent_path() == group() && name.ends_with(".png");
    return earlierCopy || pictureForTheWatch || platform::FileContents::temporaryNamed(name);
}

// A working file that the start left in a folder the program writes; "" when there is none.
std::string leftover() {
    std::error_code error;
    for (const auto& folder : {platform::FileLocations::dataDirectory(), platform::Keychain::folder(),
                               platform::CloudDrive::containerDirectory()}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
            if (isWorkingFile(entry)) {
                return "a temporary file is left: " + entry.path().string();
            }
        }
    }
    return "";
}

int verdict(std::string fault) {
    if (fault.empty()) {
        fault = leftover();
    }
    std::cout << (fault.empty() ? "ok" : "FAIL " + fault) << std::endl;
    return fault.empty() ? 0 : 1;
}

int verifyRows(long first, long last) {
    std::set<long> ids;
    std::string fault = check(ids);
    for (long id = first; fault.empty() && id <= last; ++id) {
        if (!ids.contains(id)) {
            fault = "row " + std::to_string(id) + " is missing";
        }
    }
    return verdict(fault);
}

// Sets saved with the ids after idsAfter, each told by its number once committed.
[[noreturn]] void saveForever(long idsAfter = 0) {
    SQLiteConnection connection;
    for (long set = 1;; ++set) {
        connection.open(KVDatabase::databasePath());
        if (connection.run("INSERT INTO LOG (log_id, exercise_name, notes) VALUES (" +
                           std::to_string(idsAfter + set) + ", 'Squat', '" + std::string(2000, 's') + "')") ==
            SQLITE_DONE) {
            tell("committed", set);
        }
        connection.close();
    }
}

void deleteForever() {
    SQLiteConnection connection;
    for (long id = 1;; ++id) {
        connection.open(KVDatabase::databasePath());
        if (connection.run("DELETE FROM LOG WHERE log_id = " + std::to_string(id)) == SQLITE_DONE) {
            tell("deleted", id);
        }
        connection.close();
    }
}

// Each import hands over a database with one row more than the one before.
void importForever() {
    KVDatabaseImporter importer;
    const fs::path handedOver = platform::FileLocations::dataDirectory() / "handed-over.sql";
    for (long last = 1;; ++last) {
        fs::remove(handedOver);
        execute(handedOver, std::string(kTables) + rowsUpTo(last, 500));
        const auto bytes = platform::FileContents::read(handedOver);
        if (bytes && importer.importDatabase(platform::Base64::encodeURLSafe(*bytes, true))) {
            tell("committed", last);
        }
    }
}

// The backup restored over the person's rows holds this many rows.
constexpr long kRestoredRows = 3000;

// The restore as the Settings screen runs it: confirmed once the restored file opens, else undone.
// True when it succeeded.
bool restoreAsTheScreenDoes(const SettingsCloudBackup::Files& files) {
    if (SettingsCloudBackup::restore(files)) {
        return false;
    }
    if (SettingsCloudBackup::repairRestoredDatabase(files.local) &&
        SettingsCloudBackup::confirmRestore(files)) {
        return true;
    }
    static_cast<void>(SettingsCloudBackup::undoRestore(files));
    return false;
}

// One restore of a backup of kRestoredRows rows, waiting inside the swap so that kills land there.
bool restoreWaitingInTheSwap() {
    const fs::path folder = platform::FileLocations::dataDirectory();
    const SettingsCloudBackup::Files files{KVDatabase::databasePath(), SettingsCloudBackup::temporaryCopy(),
                                           folder / "cloud.sql"};
    execute(files.cloud, std::string(kTables) + rowsUpTo(kRestoredRows, 500));
    DatabaseFileSwap::setBeforeRename([] {
        tell("swapping", 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    });
    return restoreAsTheScreenDoes(files);
}

void restoreOnce() {
    if (restoreWaitingInTheSwap()) {
        tell("restored", kRestoredRows);
    }
}

// A restore in a moment when nothing of the database's folder can be read or renamed: the restored
// file does not open and the person's file cannot be put back. True once the screen would say so.
bool failRestore() {
    const fs::path unopened = KVDatabase::databasePath().string() + "-journal";
    platform::FileRename::setBeforeEach([unopened](const fs::path& from, const fs::path& to) {
        if (from == DatabaseFileSwap::keptFile(to)) {
            return std::make_error_code(std::errc::io_error);
        }
        if (from == DatabaseFileSwap::restoringFile(to)) {
            fs::create_directory(unopened);
        }
        return std::error_code{};
    });
    const bool failed = !restoreWaitingInTheSwap();
    platform::FileRename::setBeforeEach(nullptr);
    // The moment passes.
    fs::remove(unopened);
    return failed;
}

// Tells the person's rows once the restore has failed.
void failedRestoreOnce() {
    std::set<long> ids;
    check(ids);
    if (failRestore()) {
        tell("failed", long(ids.size()));
    }
}

// Sets saved after a restore, numbered apart from the person's rows and the backup's.
constexpr long kLaterSets = 100000;

// The rows the person had before the restore, kept where the verification finds them.
void recordPersonsRows() {
    std::set<long> ids;
    check(ids);
    platform::FileContents::writeDurably(platform::FileLocations::dataDirectory() / "person-rows",
                                         std::to_string(ids.size()));
}

long personsRows() {
    const auto bytes = platform::FileContents::read(platform::FileLocations::dataDirectory() / "person-rows");
    return bytes ? std::atol(std::string(bytes->begin(), bytes->end()).c_str()) : 0;
}

// The restore as failedRestoreOnce fails it (it could be neither opened nor undone), then sets saved
// into what the screen shows.
void workAfterFailedRestore() {
    recordPersonsRows();
    if (failRestore()) {
        tell("failed", 0);
        saveForever(kLaterSets);
    }
}

// A restore whose rename into place fails in a moment when neither its mark nor the kept file can
// be removed: both stay as they were written. Then sets saved into the person's data.
void staleMarkThenSave() {
    recordPersonsRows();
    std::optional<platform::Data> mark;
    std::optional<platform::Data> kept;
    platform::FileRename::setBeforeEach([&](const fs::path& from, const fs::path& to) {
        if (from != DatabaseFileSwap::restoringFile(to)) {
            return std::error_code{};
        }
        mark = platform::FileContents::read(DatabaseFileSwap::unconfirmedMark(to));
        kept = platform::FileContents::read(DatabaseFileSwap::keptFile(to));
        return std::make_error_code(std::errc::io_error);
    });
    const bool failed = !restoreWaitingInTheSwap();
    platform::FileRename::setBeforeEach(nullptr);
    const fs::path database = KVDatabase::databasePath();
    for (const auto& [bytes, file] : {std::pair{mark, DatabaseFileSwap::unconfirmedMark(database)},
                                      std::pair{kept, DatabaseFileSwap::keptFile(database)}}) {
        if (bytes) {
            platform::FileContents::writeDurably(
                file, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        }
    }
    if (failed) {
        tell("failed", 0);
        saveForever(kLaterSets);
    }
}

// "" when the ids hold the rows 1 to rows (when given, and no other row below the later sets) and
// the later sets 1 to laterSets, else what is missing.
std::string missingOf(const std::set<long>& ids, std::optional<long> rows, long laterSets,
                      const std::string& where) {
    for (long id = 1; rows && id <= *rows; ++id) {
        if (!ids.contains(id)) {
            return "row " + std::to_string(id) + " is missing " + where;
        }
    }
    if (rows && ids.lower_bound(*rows + 1) != ids.lower_bound(kLaterSets + 1)) {
        return "rows other than the person's are " + where.substr(where.find(' ') + 1);
    }
    for (long set = 1; set <= laterSets; ++set) {
        if (!ids.contains(kLaterSets + set)) {
            return "the set " + std::to_string(set) + " saved after the restore is missing " + where;
        }
    }
    return "";
}

// The person's rows and every set saved after the restore are in the database, and nothing was set
// aside.
int verifyStaleMark(long laterSets) {
    std::set<long> ids;
    std::string fault = check(ids);
    if (fault.empty()) {
        fault = missingOf(ids, personsRows(), laterSets, "from the database");
    }
    if (fault.empty() && fs::exists(setAsideFile())) {
        fault = "the person's data was set aside";
    }
    return verdict(fault);
}

// Every set saved after the restore is in the database, and the person's rows are there too or, with
// later sets standing over the restored data, in the file set aside.
int verifyWorkAfterFailedRestore(long laterSets) {
    std::set<long> ids;
    std::string fault = check(ids);
    if (fault.empty()) {
        fault = missingOf(ids, std::nullopt, laterSets, "from the database");
    }
    std::set<long> personIds = ids;
    if (fault.empty() && fs::exists(setAsideFile())) {
        personIds.clear();
        SQLiteConnection aside;
        fault = openSound(aside, setAsideFile());
        SQLiteStatement rows(aside.handle(), "SELECT log_id FROM LOG");
        while (fault.empty() && rows.stepRow()) {
            personIds.insert(rows.intColumn(0));
        }
    }
    if (fault.empty()) {
        fault = missingOf(personIds, personsRows(), 0, "from the database and the file set aside");
    }
    return verdict(fault);
}

// The next start finds either the person's rows 1 to personRows or the restored ones, whole, and
// no unfinished copy beside them; with restoredAllowed false, the person's alone.
int verifyRestore(long personRows, bool restoredAllowed = true) {
    std::set<long> ids;
    std::string fault = check(ids);
    const auto holdsRowsUpTo = [&ids](long last) {
        return long(ids.size()) == last && *ids.begin() == 1 && *ids.rbegin() == last;
    };
    if (fault.empty() && !holdsRowsUpTo(personRows) && !(restoredAllowed && holdsRowsUpTo(kRestoredRows))) {
        fault = "LOG holds " + std::to_string(ids.size()) + " rows, not the person's " +
                std::to_string(personRows) +
                (restoredAllowed ? " nor the backup's" : " after a failed restore");
    }
    return verdict(fault);
}

// A whole start: the background load, then what the main thread runs once it has loaded.
void start() {
    Kelvaro2AppDelegate delegate;
    delegate.loadInBackground();
    for (int round = 0; round < 20; ++round) {
        platform::RunLoop::main().runUntilIdle();
        platform::DispatchQueue::waitUntilDrained();
    }
}

// Each round writes its number into both settings files and the keychain.
void changeSettingsForever() {
    platform::Keychain keychain("kill-test");
    for (long round = 1;; ++round) {
        KVDefaults::standard().setInteger("KillTestRound", round);
        KVDefaults::group().setInteger("KillTestRound", round);
        if (KVDefaults::standard().synchronize() && KVDefaults::group().synchronize() &&
            keychain.setString(std::to_string(round), "round")) {
            tell("committed", round);
        }
    }
}

int verifySettings(long last) {
    const platform::Keychain keychain("kill-test");
    const long inKeychain = std::atol(keychain.stringForKey("round").value_or("0").c_str());
    std::string fault;
    for (const auto& [where, round] :
         {std::pair{"the settings", KVDefaults::standard().integerForKey("KillTestRound")},
          std::pair{"the group's settings", KVDefaults::group().integerForKey("KillTestRound")},
          std::pair{"the keychain", std::int64_t{inKeychain}}}) {
        if (fault.empty() && round < last) {
            fault =
                std::string(where) + " hold round " + std::to_string(round) + ", not " + std::to_string(last);
        }
    }
    return verdict(fault);
}

// A statement of the phone's that rewrites every row of the watch's copy, then the phone's database
// delivered to the watch, again and again: kills land in the statement, which leaves a hot
// journal, and in the watch taking its new copy.
void deliverToWatchForever() {
    auto& session = platform::WatchSession::defaultSession();
    session.activate();
    platform::RunLoop::main().runUntilIdle();
    for (long delivered = 1;; ++delivered) {
        session.transferUserInfo({{"messageKey", "query"}, {"query", "UPDATE LOG SET notes = notes || 'n'"}});
        session.transferFile(KVDatabase::databasePath(), std::nullopt);
        platform::RunLoop::main().runUntilIdle();
        if (session.peer().state().databasesReceived == delivered) {
            tell("committed", delivered);
        }
    }
}

// "" when the watch's copy at file is sound and holds rows rows, else the fault.
std::string wholeWatchCopy(const fs::path& file, long rows) {
    SQLiteConnection connection;
    if (const std::string fault = openSound(connection, file); !fault.empty()) {
        return "the watch's copy: " + fault;
    }
    SQLiteStatement count(connection.handle(), "SELECT count(*) FROM LOG");
    return count.stepRow() && count.intColumn(0) == rows ? "" : "the watch's copy is not whole";
}

// The watch's copy, when there is one, is whole once SQLite has played back what the kill left
// (looked at in a copy, so that the start's delivery below finds it as the kill left it). Then a
// set saved on the phone, the start's delivery and a statement after it give a whole copy with the
// phone's rows and the statement's.
int verifyWatch(long rows) {
    auto& session = platform::WatchSession::defaultSession();
    const fs::path copy = session.peer().databasePath();
    const fs::path found = platform::FileLocations::dataDirectory() / "found";
    std::string fault;
    if (fs::exists(copy)) {
        fs::create_directories(found);
        for (const std::string suffix : {"", "-journal", "-wal", "-shm"}) {
            std::error_code missing;
            fs::copy_file(copy.string() + suffix, found / ("database.sql" + suffix), missing);
        }
        fault = wholeWatchCopy(found / "database.sql", rows);
        fs::remove_all(found);
    }
    SQLiteConnection phone;
    if (fault.empty() && (!phone.open(KVDatabase::databasePath()) ||
                          phone.run("INSERT INTO LOG (exercise_name) VALUES ('Saved')") != SQLITE_DONE)) {
        fault = "no set could be saved";
    }
    if (fault.empty()) {
        auto& loop = platform::RunLoop::main();
        session.activate();
        loop.runUntilIdle();
        session.transferFile(KVDatabase::databasePath(), std::nullopt);
        loop.runUntilIdle();
        session.transferUserInfo(
            {{"messageKey", "query"}, {"query", "INSERT INTO LOG (exercise_name) VALUES ('Dip')"}});
        loop.runUntilIdle();
        fault = wholeWatchCopy(copy, rows + 2);
    }
    return verdict(fault);
}

// The ids of LOG in file, in order; "" when the file does not open.
std::string logIds(const fs::path& file) {
    SQLiteConnection connection;
    if (!connection.open(file, SQLITE_OPEN_READWRITE)) {
        return "";
    }
    SQLiteStatement ids(connection.handle(),
                        "SELECT group_concat(log_id) FROM (SELECT log_id FROM LOG ORDER BY log_id)");
    return ids.stepRow() ? ids.textOrEmpty(0) : "";
}

// Sets saved as the logging screen saves them, each handed to the watch after its commit, again and
// again: kills land between a commit and the watch's taking of its statement.
void saveWithTheWatchForever() {
    start();
    tell("started", 0);
    auto& watch = KVConnectivityService::defaultService();
    for (long id = 1;; ++id) {
        const std::string insert =
            "INSERT INTO LOG (exercise_name, weight) VALUES ('Squat', '" + std::to_string(id) + "')";
        SQLiteConnection phone;
        if (phone.open(KVDatabase::databasePath()) && phone.execute(insert)) {
            phone.close();
            watch.needExportQuery(insert, std::string("iOSaddLogChanges"));
            platform::RunLoop::main().runUntilIdle();
            tell("committed", id);
        }
    }
}

// A restore as the Settings screen runs it, its own request for a new copy two seconds after the
// success: kills land before that request.
void restoreWithTheWatch() {
    start();
    const fs::path folder = platform::FileLocations::dataDirectory();
    const SettingsCloudBackup::Files files{KVDatabase::databasePath(), SettingsCloudBackup::temporaryCopy(),
                                           folder / "cloud.sql"};
    execute(files.cloud, std::string(kTables) + rowsUpTo(20, 10));
    if (restoreAsTheScreenDoes(files)) {
        tell("restored", 20);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    KVConnectivityService::defaultService().forceExportDatabase();
    for (;;) {
        platform::RunLoop::main().runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// After the next start the watch's copy holds the sets the phone holds.
int verifyWatchEqual() {
    start();
    const std::string phone = logIds(KVDatabase::databasePath());
    const std::string watch = logIds(platform::WatchSession::defaultSession().peer().databasePath());
    return verdict(phone == watch ? ""
                                  : "the phone holds sets [" + phone + "], the watch's copy [" + watch + "]");
}

constexpr long kLanguageRows = 20;
constexpr long kLanguageDeleted = 5;

// Sets of a built-in exercise saved, some deleted, then the language changed and the start that
// puts the exercises' texts into the new language.
void changeLanguage() {
    start();
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath());
    bool saved = true;
    for (long id = 1; id <= kLanguageRows; ++id) {
        saved = saved && connection.run("INSERT INTO LOG (log_id, exercise_name, exercise_id) SELECT " +
                                        std::to_string(id) +
                                        ", name, id FROM EXERCISE WHERE id <> '' ORDER BY rowid LIMIT 1") ==
                             SQLITE_DONE;
    }
    saved = saved && connection.run("DELETE FROM LOG WHERE log_id <= " + std::to_string(kLanguageDeleted)) ==
                         SQLITE_DONE;
    connection.close();
    if (!saved) {
        return;
    }
    KVDefaults::standard().setBool("LanguageChanged", true);
    KVDefaults::standard().setObject("AppleLanguages", platform::List{platform::Value("de")});
    KVDefaults::standard().synchronize();
    tell("changing", 0);
    start();
    tell("changed", 1);
}

// The saved sets are there and the deleted ones gone, after the killed start and after the next.
int verifyLanguage() {
    std::string fault;
    for (int pass = 0; fault.empty() && pass < 2; ++pass) {
        std::set<long> ids;
        fault = check(ids);
        for (long id = 1; fault.empty() && id <= kLanguageRows; ++id) {
            if (ids.contains(id) != (id > kLanguageDeleted)) {
                fault = "set " + std::to_string(id) + (id > kLanguageDeleted ? " is missing" : " is back");
            }
        }
        if (pass == 0) {
            start();
        }
    }
    return verdict(fault);
}

// The rows of every table, or the fault of a database that is there but not sound.
std::map<std::string, long> tableRows(std::string& fault) {
    std::map<std::string, long> rows;
    if (!fs::exists(KVDatabase::databasePath())) {
        return rows;
    }
    SQLiteConnection connection;
    connection.open(KVDatabase::databasePath(), SQLITE_OPEN_READWRITE);
    SQLiteStatement integrity(connection.handle(), "PRAGMA integrity_check");
    if (!integrity.stepRow() || integrity.textOrEmpty(0) != "ok") {
        fault = "integrity_check: " + integrity.textOrEmpty(0);
        return rows;
    }
    SQLiteStatement tables(connection.handle(), "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (tables.stepRow()) {
        SQLiteStatement count(connection.handle(), "SELECT count(*) FROM '" + tables.textOrEmpty(0) + "'");
        rows[tables.textOrEmpty(0)] = count.stepRow() ? count.intColumn(0) : -1;
    }
    return rows;
}

std::string describe(const std::map<std::string, long>& rows) {
    std::string text;
    for (const auto& [table, count] : rows) {
        text += table + " " + std::to_string(count) + ", ";
    }
    return text.empty() ? "no database" : text;
}

// A database that a killed first start left in place holds every row of an uninterrupted one, and
// so does the installation after the next start.
int verifyFirstStart(const fs::path& installation) {
    configure(installation / "reference");
    start();
    std::string fault;
    const auto reference = tableRows(fault);
    platform::UserDefaults::resetAll();
    configure(installation);
    const auto left = tableRows(fault);
    if (fault.empty() && !left.empty() && left != reference) {
        fault = "the killed start left " + describe(left) + "not " + describe(reference);
    }
    if (fault.empty()) {
        start();
        if (const auto next = tableRows(fault); fault.empty() && next != reference) {
            fault = "the next start holds " + describe(next) + "not " + describe(reference);
        }
    }
    return verdict(fault);
}

// The local database copied over the cloud copy again and again, as the Settings screen's backup does.
SettingsCloudBackup::Files cloudFiles() {
    return {KVDatabase::databasePath(), SettingsCloudBackup::temporaryCopy(),
            platform::CloudDrive::containerDirectory() / "database.sql"};
}

// The rows of the old backup that each backup replaces.
constexpr long kOldBackupRows = 700;

// The old backup as a kill of the program writing it leaves it: a change of every note half written
// out into the file, the hot journal that undoes it beside it, kept in the data directory.
fs::path oldBackupWithHotJournal() {
    const fs::path old = platform::FileLocations::dataDirectory() / "old-backup.sql";
    const fs::path writing = platform::FileLocations::dataDirectory() / "writing.sql";
    fs::remove(writing);
    execute(writing, std::string(kTables) + rowsUpTo(kOldBackupRows, 500));
    SQLiteConnection writer;
    writer.open(writing);
    sqlite3_exec(writer.handle(),
                 "PRAGMA cache_size = 2; BEGIN; UPDATE LOG SET notes = printf('%.*c', 500, 'o')", nullptr,
                 nullptr, nullptr);
    for (const std::string suffix : {"", "-journal"}) {
        fs::copy_file(writing.string() + suffix, old.string() + suffix, fs::copy_options::overwrite_existing);
    }
    return old;
}

// Puts a copy of the file in place of the target, in one rename.
void putCopyInPlace(const fs::path& file, const fs::path& target) {
    const fs::path placing = target.parent_path() / "placing";
    fs::copy_file(file, placing, fs::copy_options::overwrite_existing);
    fs::rename(placing, target);
}

// Puts a link to the target in place of the file, in one rename.
void putLinkInPlace(const fs::path& target, const fs::path& link) {
    const fs::path placing = link.parent_path() / "placing";
    fs::remove(placing);
    fs::create_symlink(target, placing);
    fs::rename(placing, link);
}

// Before each backup, the old backup with its hot journal stands in the cloud folder, or, asLink, a
// link to it stands there while the old backup and its journal lie in the data directory.
void backUpForever(bool asLink) {
    fs::create_directories(platform::CloudDrive::containerDirectory());
    const fs::path old = oldBackupWithHotJournal();
    const fs::path cloud = cloudFiles().cloud;
    for (long round = 1;; ++round) {
        if (asLink) {
            putLinkInPlace(old, cloud);
        } else {
            putCopyInPlace(old, cloud);
            putCopyInPlace(old.string() + "-journal", cloud.string() + "-journal");
        }
        if (!SettingsCloudBackup::backup(cloudFiles())) {
            tell("committed", round);
        }
    }
}

// The cloud copy, once a backup was made, reads as SQLite reads the cloud folder (through a link to
// the old backup, the file it leads to with its journal): the person's rows whole, or the old
// backup's.
int verifyCloudBackup(long backups) {
    std::set<long> local;
    std::string fault = check(local);
    const fs::path cloud = cloudFiles().cloud;
    if (fault.empty() && fs::exists(cloud)) {
        SQLiteConnection connection;
        fault = openSound(connection, cloud);
        SQLiteStatement count(connection.handle(), "SELECT count(*) FROM LOG");
        if (fault.empty() && (!count.stepRow() || (count.intColumn(0) != long(local.size()) &&
                                                   count.intColumn(0) != kOldBackupRows))) {
            fault = "the cloud copy is neither the backup nor the old one whole";
        }
    } else if (fault.empty() && backups > 0) {
        fault = "the cloud copy is gone";
    }
    return verdict(fault);
}

void saveReviewForever() {
    auto& review = KVReview::defaultReview();
    for (long round = 1;; ++round) {
        review.counterForEventTypeUserCreatedWorkout = round;
        review.save();
        tell("committed", round);
    }
}

int verifyReview(long last) {
    auto& review = KVReview::defaultReview();
    const bool loaded = review.load() != nullptr;
    return verdict(last > 0 && (!loaded || review.counterForEventTypeUserCreatedWorkout < last)
                       ? "the review file lost round " + std::to_string(last)
                       : "");
}

// A message's name as the mail composer gives it: the time it was written and a random number.
std::string messageName(long round) {
    char name[40];
    std::snprintf(name, sizeof name, "20261213-%06ld-%08lx", round % 1000000, round);
    return name;
}

fs::path mailFolder(long round) {
    return round % 2 ? platform::MailOutbox::outboxFolder() : platform::MailOutbox::draftsFolder();
}

const std::string& message() {
    static const std::string text(256 * 1024, 'm');
    return text;
}

// Messages sent and drafts saved by turns.
void writeMailForever() {
    for (long round = 1;; ++round) {
        platform::MailOutbox::write(mailFolder(round), messageName(round), message());
        tell("committed", round);
    }
}

int verifyMail(long last) {
    std::string fault;
    for (long round = 1; fault.empty() && round <= last; ++round) {
        const auto bytes = platform::FileContents::read(mailFolder(round) / (messageName(round) + ".eml"));
        if (!bytes || bytes->size() != message().size()) {
            fault = "message " + std::to_string(round) + " is not whole";
        }
    }
    return verdict(fault);
}

// A picture that does not compress: its file takes a while to write.
platform::Image noisePicture() {
    constexpr int kSide = 512;
    platform::Bitmap bitmap{kSide, kSide, std::vector<std::uint32_t>(kSide * kSide)};
    std::mt19937 random(7);
    for (auto& pixel : bitmap.pixels) {
        pixel = 0xff000000u | (random() & 0xffffffu);
    }
    return platform::Image(std::move(bitmap));
}

constexpr const char* kShareActivity = "kill-test";

void shareForever() {
    const std::vector<platform::ActivityItem> items = {platform::ActivityItem::withText(message()),
                                                       platform::ActivityItem::withImage(noisePicture())};
    for (long round = 1;; ++round) {
        platform::SharedItemsOutbox::write(kShareActivity, items);
        tell("committed", round);
    }
}

int verifyShares(long last) {
    const auto shares = platform::SharedItemsOutbox::shares();
    std::string fault = long(shares.size()) < last ? "a share is missing" : "";
    for (const auto& share : shares) {
        if (fault.empty() && (share.activityType != kShareActivity || share.files.size() != 2)) {
            fault = "the share " + share.folder.string() + " is not whole";
        }
    }
    return verdict(fault);
}

std::string imageAddress(long round) {
    return "https://pictures.example/" + std::to_string(round) + ".png";
}

void cacheImagesForever() {
    const platform::Data png = noisePicture().pngData();
    auto& cache = platform::WebImageCache::sharedImageCache();
    for (long round = 1;; ++round) {
        if (cache.storeImageData(png, imageAddress(round))) {
            tell("committed", round);
        }
    }
}

int verifyWebImages(long last) {
    auto& cache = platform::WebImageCache::sharedImageCache();
    std::string fault;
    for (long round = 1; fault.empty() && round <= last; ++round) {
        const auto bytes = platform::FileContents::read(cache.cachePathForKey(imageAddress(round)));
        if (!bytes || !platform::Image::decode(*bytes)) {
            fault = "picture " + std::to_string(round) + " is not whole";
        }
    }
    return verdict(fault);
}

// The exercise screen handing a large picture of the person's to the watch, again and again.
void sendPicturesForever() {
    const auto screen = std::make_shared<ExerciseAddViewController>();
    const platform::Data png = noisePicture().pngData();
    for (long round = 1;; ++round) {
        screen->sendExerciseImageData(png, "kill-test", "SELECT 1");
        tell("committed", round);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: crash_target MODE DATA_DIRECTORY [N]\n";
        return 2;
    }
    const std::string mode = argv[1];
    configure(argv[2]);
    const long count = argc > 3 ? std::atol(argv[3]) : 0;
    const fs::path documentsFile = platform::FileLocations::documents() / "database.sql";
    if (mode.starts_with("verify")) {
        // What the next start does first.
        KVLeftoverSweep::runAtStart();
    }
    if (mode == "setup") {
        fs::create_directories(documentsFile.parent_path());
        execute(documentsFile, std::string(kTables) + (count > 0 ? rowsUpTo(count, 4000) : ""));
        return 0;
    }
    if (mode == "move") {
        return KVSchemaLadder::moveDatabaseToGroupContainer() ? 0 : 1;
    }
    if (mode == "verify-move") {
        if (verifyRows(1, count) != 0) {
            return 1;
        }
        // The next start runs the move again, as the ladder's step was not stored.
        if (!KVSchemaLadder::moveDatabaseToGroupContainer()) {
            return 1;
        }
        return verifyRows(1, count);
    }
    if (mode == "save") {
        saveForever();
    }
    if (mode == "delete") {
        deleteForever();
    }
    if (mode == "import") {
        importForever();
    }
    if (mode == "restore") {
        restoreOnce();
        return 0;
    }
    if (mode == "verify-restore") {
        return verifyRestore(count);
    }
    if (mode == "failed-restore") {
        failedRestoreOnce();
        return 0;
    }
    if (mode == "verify-failed-restore") {
        return verifyRestore(count, false);
    }
    if (mode == "stale-mark") {
        staleMarkThenSave();
        return 0;
    }
    if (mode == "verify-stale-mark") {
        return verifyStaleMark(count);
    }
    if (mode == "work-after-failed-restore") {
        workAfterFailedRestore();
        return 0;
    }
    if (mode == "verify-work-after-failed-restore") {
        return verifyWorkAfterFailedRestore(count);
    }
    if (mode == "first-start") {
        tell("starting", 0);
        start();
        tell("started", 1);
        return 0;
    }
    if (mode == "verify-first-start") {
        return verifyFirstStart(argv[2]);
    }
    if (mode == "settings") {
        changeSettingsForever();
    }
    if (mode == "verify-settings") {
        return verifySettings(count);
    }
    if (mode == "watch") {
        deliverToWatchForever();
    }
    if (mode == "verify-watch") {
        return verifyWatch(count);
    }
    if (mode == "watch-save") {
        saveWithTheWatchForever();
    }
    if (mode == "watch-restore") {
        restoreWithTheWatch();
    }
    if (mode == "verify-watch-equal") {
        return verifyWatchEqual();
    }
    if (mode == "language") {
        changeLanguage();
        return 0;
    }
    if (mode == "verify-language") {
        return verifyLanguage();
    }
    if (mode == "cloud-backup" || mode == "cloud-backup-link") {
        backUpForever(mode == "cloud-backup-link");
    }
    if (mode == "verify-cloud-backup") {
        return verifyCloudBackup(count);
    }
    if (mode == "review") {
        saveReviewForever();
    }
    if (mode == "verify-review") {
        return verifyReview(count);
    }
    if (mode == "mail") {
        writeMailForever();
    }
    if (mode == "verify-mail") {
        return verifyMail(count);
    }
    if (mode == "share") {
        shareForever();
    }
    if (mode == "verify-share") {
        return verifyShares(count);
    }
    if (mode == "web-images") {
        cacheImagesForever();
    }
    if (mode == "verify-web-images") {
        return verifyWebImages(count);
    }
    if (mode == "picture") {
        sendPicturesForever();
    }
    if (mode == "verify-picture") {
        return verdict("");
    }
    if (mode == "verify-rows") {
        return verifyRows(1, count);
    }
    if (mode == "verify-deleted") {
        std::set<long> ids;
        std::string fault = check(ids);
        for (long id = 1; fault.empty() && id <= count; ++id) {
            if (ids.contains(id)) {
                fault = "deleted row " + std::to_string(id) + " is back";
            }
        }
        for (long id = count + 2; fault.empty() && id <= 2000; ++id) {
            if (!ids.contains(id)) {
                fault = "row " + std::to_string(id) + " is missing";
            }
        }
        return verdict(fault);
    }
    std::cerr << "unknown mode " << mode << "\n";
    return 2;
}
