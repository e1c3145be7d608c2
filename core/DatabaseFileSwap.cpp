#include "core/DatabaseFileSwap.h"

#include <sys/stat.h>

#include <regex>

#include "core/CommittedDatabaseCopy.h"
#include "core/DatabaseFileCheck.h"
#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "core/RestoreMark.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/DatabaseCompanions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileRename.h"
#include "platform/foundation/LinkChain.h"
#include "platform/foundation/NotificationCenter.h"

namespace fs = std::filesystem;

namespace {

std::function<void()>& beforeRename() {
    static std::function<void()> step;
    return step;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    return file.string() + suffix;
}

// Where the files of a swap of database go.
fs::path placeOf(const fs::path& database) {
    return DatabaseFileSwap::fileBehind(database).value_or(database);
}

std::error_code linkLeadsNowhere() {
    return std::make_error_code(std::errc::no_such_file_or_directory);
}

// Removes the temporaries of file that a kill left, where the file is not database itself.
void removeTemporariesBeside(const fs::path& file, const fs::path& database) {
    if (file == database) {
        return;
    }
    const std::string name = file.filename().string();
    platform::FileContents::removeTemporariesIn(
        file.parent_path(), [&name](const std::string& target) { return target == name; },
        [](const std::string&) { return false; });
}

// The file's mode becomes that of the one it is to replace, which the person may have set.
void takeModeOf(const fs::path& replaced, const fs::path& file) {
    struct stat status {};
    if (::stat(replaced.c_str(), &status) == 0) {
        ::chmod(file.c_str(), status.st_mode & 07777);
    }
}

void tellScreens() {
    platform::DispatchQueue::main([] {
        platform::NotificationCenter::defaultCenter().post(DatabaseFileSwap::kDatabaseReplacedNotification);
    });
}

// A name beside the kept file that nothing of the program writes or sweeps, and nothing holds yet.
fs::path freeNameBeside(const fs::path& kept) {
    std::error_code ignored;
    for (int number = 1;; ++number) {
        const fs::path name = kept.string() + "." + std::to_string(number);
        if (!fs::exists(fs::symlink_status(name, ignored))) {
            return name;
        }
    }
}

// The kept file, which holds the person's data from before a restore that later work now stands
// over, goes where no start or restore replaces it, and the next start tells where; then the mark
// goes. False, with both left, when the kept file could not be moved.
bool setKeptAside(const fs::path& database) {
    const auto kept = DatabaseFileSwap::keptFile(database);
    std::error_code ignored;
    if (fs::exists(kept, ignored)) {
        const fs::path aside = freeNameBeside(kept);
        auto& defaults = KVDefaults::standard();
        defaults.setObject(DatabaseFileSwap::kDataSetAsideKey, platform::Value(aside.string()));
        defaults.synchronize();
        if (platform::FileRename::rename(kept, aside)) {
            defaults.removeObjectForKey(DatabaseFileSwap::kDataSetAsideKey);
            defaults.synchronize();
            return false;
        }
        platform::FileContents::flush(aside.parent_path());
    }
    fs::remove(DatabaseFileSwap::unconfirmedMark(database), ignored);
    return true;
}

}  // namespace

std::optional<fs::path> DatabaseFileSwap::fileBehind(const fs::path& database) {
    return platform::LinkChain::endOf(database);
}

fs::path DatabaseFileSwap::keptFile(const fs::path& database) {
    return withSuffix(placeOf(database), ".before-restore");
}

fs::path DatabaseFileSwap::restoringFile(const fs::path& database) {
    return platform::FileContents::temporaryFor(placeOf(database), "-restoring");
}

fs::path DatabaseFileSwap::unconfirmedMark(const fs::path& database) {
    return withSuffix(placeOf(database), ".restore-unconfirmed");
}

bool DatabaseFileSwap::isUnconfirmed(const fs::path& database) {
    std::error_code ignored;
    return fs::exists(unconfirmedMark(database), ignored) && fs::exists(keptFile(database), ignored);
}

bool DatabaseFileSwap::dropKeptFile(const fs::path& database) {
    const auto mark = unconfirmedMark(database);
    std::error_code error;
    fs::remove(mark, error);
    if (error) {
        return false;
    }
    platform::FileContents::flush(mark.parent_path());
    fs::remove(keptFile(database), error);
    return true;
}

bool DatabaseFileSwap::undoRestore(const fs::path& database) {
    const auto kept = keptFile(database);
    std::error_code ignored;
    if (fs::exists(kept, ignored) && putInPlace(database, kept)) {
        return false;
    }
    // A mark left alone marks nothing: the next restore writes it anew, the start removes it.
    fs::remove(unconfirmedMark(database), ignored);
    return true;
}

std::optional<DatabaseFileSwap::RestoreFailure> DatabaseFileSwap::restore(const fs::path& database,
                                                                          const fs::path& restored) {
    const auto failed = [&restored](RestoreStep step, std::error_code error) {
        removeWithJournals(restored);
        return RestoreFailure{step, error};
    };
    const Unconfirmed earlier = settleUnconfirmed(database);
    if (earlier == Unconfirmed::Undecided) {
        return failed(RestoreStep::SetAside, std::make_error_code(std::errc::io_error));
    }
    // After a restore that could not be undone, the kept file holds the person's data: it stays kept,
    // and the mark names the restored files of both restores.
    const bool keptEarlier = earlier == Unconfirmed::KeptStays;
    if (!keptEarlier && !keepCopy(database, keptFile(database))) {
        static_cast<void>(dropKeptFile(database));
        return failed(RestoreStep::SetAside, std::make_error_code(std::errc::io_error));
    }
    if (!RestoreMark::write(unconfirmedMark(database), restored, keptEarlier)) {
        if (!keptEarlier) {
            static_cast<void>(dropKeptFile(database));
        }
        return failed(RestoreStep::SetAside, std::make_error_code(std::errc::io_error));
    }
    if (const auto error = putInPlace(database, restored)) {
        // A mark that stays names a file that is not in place: no start obeys it.
        if (!keptEarlier) {
            static_cast<void>(dropKeptFile(database));
        }
        return failed(RestoreStep::PutInPlace, error);
    }
    return std::nullopt;
}

DatabaseFileSwap::Unconfirmed DatabaseFileSwap::settleUnconfirmed(const fs::path& database) {
    const auto file = fileBehind(database);
    if (!file) {
        return Unconfirmed::Undecided;
    }
    std::error_code ignored;
    if (!fs::exists(unconfirmedMark(*file), ignored)) {
        return Unconfirmed::None;
    }
    switch (RestoreMark::standingOf(unconfirmedMark(*file), *file)) {
        case RestoreMark::Standing::AsRestored:
            return undoRestore(*file) ? Unconfirmed::None : Unconfirmed::KeptStays;
        case RestoreMark::Standing::ChangedSinceRestore:
            return setKeptAside(*file) ? Unconfirmed::None : Unconfirmed::Undecided;
        case RestoreMark::Standing::OtherFile:
            return dropKeptFile(*file) ? Unconfirmed::None : Unconfirmed::Undecided;
        case RestoreMark::Standing::Undecided:
            break;
    }
    return Unconfirmed::Undecided;
}

fs::path DatabaseFileSwap::buildingFile(const fs::path& database) {
    return platform::FileContents::temporaryFor(placeOf(database), "-building");
}

fs::path DatabaseFileSwap::importFilePattern(const fs::path& database) {
    return platform::FileContents::temporaryFor(placeOf(database), "-import-XXXXXX");
}

bool DatabaseFileSwap::build(const fs::path& database, const std::function<bool()>& work) {
    const fs::path building = buildingFile(database);
    removeWithJournals(building);
    bool committed = false;
    {
        SQLiteConnection connection;
        if (connection.open(building)) {
            const SQLiteConnection::SharedOnThisThread shared(database, connection);
            committed = connection.inTransaction(work);
        }
    }
    if (committed && !putInPlace(database, building)) {
        return true;
    }
    removeWithJournals(building);
    return false;
}

std::error_code DatabaseFileSwap::replace(const fs::path& database, const fs::path& incoming,
                                          const fs::path& kept) {
    // The copy kept is to hold the person's latest data, which an unconfirmed restore may have kept.
    if (settleUnconfirmed(database) != Unconfirmed::None || !keepCopy(database, kept)) {
        return std::make_error_code(std::errc::io_error);
    }
    return putInPlace(database, incoming);
}

bool DatabaseFileSwap::keepCopy(const fs::path& database, const fs::path& kept) {
    const auto file = fileBehind(database);
    if (!file) {
        return false;
    }
    std::error_code ignored;
    if (!fs::exists(*file, ignored)) {
        return true;
    }
    const auto copyInto = [&file](const fs::path& temporary) {
        std::error_code error;
        fs::remove(temporary, error);
        return !CommittedDatabaseCopy::make(*file, temporary);
    };
    return platform::FileContents::replace(kept, copyInto, platform::FileContents::Durability::Durable);
}

std::error_code DatabaseFileSwap::putInPlace(const fs::path& database, const fs::path& file) {
    if (beforeRename()) {
        beforeRename()();
    }
    const auto replaced = fileBehind(database);
    if (!replaced) {
        return linkLeadsNowhere();
    }
    std::error_code ignored;
    const bool replacing = fs::exists(*replaced, ignored);
    takeModeOf(*replaced, file);
    KVConnectivityService::defaultService().markDatabaseDue();
    // A journal the replaced file left behind would be played back into the new one.
    platform::DatabaseCompanions::remove(*replaced);
    const auto error = platform::FileRename::rename(file, *replaced);
    platform::FileContents::flush(replaced->parent_path());
    if (!error && replacing) {
        tellScreens();
    }
    return error;
}

bool DatabaseFileSwap::recoverMissing(const fs::path& database) {
    const auto file = fileBehind(database);
    std::error_code ignored;
    if (!file || fs::exists(*file, ignored)) {
        return false;
    }
    const auto kept = keptFile(database);
    const auto restoring = restoringFile(database);
    if (fs::exists(kept, ignored)) {
        removeWithJournals(restoring);
        return !putInPlace(database, kept);
    }
    // A file that could not be read is put in place all the same: it is the only copy of the
    // person's data, and left here it would be swept away as a leftover.
    return fs::exists(restoring, ignored) &&
           DatabaseFileCheck::judge(restoring) != DatabaseFileCheck::Verdict::Damaged &&
           !putInPlace(database, restoring);
}

void DatabaseFileSwap::settleAtStart(const fs::path& database) {
    const auto file = fileBehind(database);
    if (!file) {
        return;
    }
    recoverMissing(*file);
    settleKilledRestore(*file);
    removeEarlierCopies(*file);
    removeTemporariesBeside(*file, database);
}

// Without the mark, the restore succeeded or never put its file in place; only a file that is not a
// sound database of the program gives way to the person's again. One that could not be read leaves
// both files to the next start.
void DatabaseFileSwap::settleKilledRestore(const fs::path& database) {
    const auto file = fileBehind(database);
    if (!file) {
        return;
    }
    std::error_code ignored;
    if (fs::exists(unconfirmedMark(*file), ignored)) {
        // What cannot be settled now stays for the next start.
        settleUnconfirmed(*file);
        return;
    }
    const auto kept = keptFile(*file);
    if (!fs::exists(kept, ignored) || !fs::exists(*file, ignored)) {
        return;
    }
    switch (DatabaseFileCheck::judge(*file)) {
        case DatabaseFileCheck::Verdict::Sound:
            fs::remove(kept, ignored);
            break;
        case DatabaseFileCheck::Verdict::Damaged:
            // Where the kept file cannot take its place, both stay for the next start.
            static_cast<void>(putInPlace(*file, kept));
            break;
        case DatabaseFileCheck::Verdict::Unreadable:
            break;
    }
}

void DatabaseFileSwap::removeEarlierCopies(const fs::path& database) {
    static const std::regex earlierCopy(
        R"(\.(restoring|building|import-[A-Za-z0-9]{6})(-journal|-wal|-shm)?)");
    const std::string base = database.filename().string();
    platform::FileContents::removeIn(
        database.parent_path(),
        [&base](const std::string& name) {
            return name.starts_with(base) && std::regex_match(name.substr(base.size()), earlierCopy);
        },
        [](const std::string&) { return false; });
}

void DatabaseFileSwap::removeWithJournals(const fs::path& database) {
    std::error_code ignored;
    fs::remove(database, ignored);
    platform::DatabaseCompanions::remove(database);
}

void DatabaseFileSwap::setBeforeRename(std::function<void()> step) {
    beforeRename() = std::move(step);
}
