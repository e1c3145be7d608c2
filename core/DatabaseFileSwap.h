#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#include "platform/foundation/FileError.h"

// Puts a new database file in place of the one in use with a single rename, after a flushed copy
// of the file it replaces has been kept beside it: the one place of the restore (its kept file,
// its mark, its undo) and of the import; builds a new database beside the one in use and puts it
// in place once whole; and, at start, settles what a failed or killed restore left. Every file put
// in place owes the watch a whole copy and is told to the screens. Every temporary file follows
// the naming rule of platform::FileContents::temporaryFor. Where the database is a link, each of
// them works on the file the link leads to, with every file of its own beside that one: the link
// stays.
class DatabaseFileSwap {
public:
    // The file database names: where it is a link, the name its links end at. nullopt when the
    // links loop or lead to nothing (a folder that is away).
    static std::optional<std::filesystem::path> fileBehind(const std::filesystem::path& database);

    // Posted on the main queue once another file has taken the place of a database that stood
    // (a restore, its undo, an import, a start that put a file back): what screens show is old.
    static constexpr const char* kDatabaseReplacedNotification = "KVDatabaseReplacedNotification";
    // The standard-defaults key naming the file where a start or a replacement set aside the
    // person's data from before a restore, for the next start to tell once.
    static constexpr const char* kDataSetAsideKey = "PreviousDataSetAside";

    // The person's file kept by a restore, and the restored file before it is put in place.
    static std::filesystem::path keptFile(const std::filesystem::path& database);
    static std::filesystem::path restoringFile(const std::filesystem::path& database);
    // Beside the kept file while its restore is unconfirmed: from before the restored file takes
    // database's place until the restore has succeeded. It names the files the restore put in
    // place (RestoreMark); a start that finds one of them there as it was restored puts the kept
    // file back, however it reads: that restore was reported as failed, or was killed before its
    // outcome was known. One changed since holds later work: it stays, and the kept file is set
    // aside under a name of its own. Where another file stands, the mark and the kept file go.
    static std::filesystem::path unconfirmedMark(const std::filesystem::path& database);
    // Whether the kept file stands with the mark: it, not database, holds the person's data.
    static bool isUnconfirmed(const std::filesystem::path& database);
    // Removes the mark, then the kept file; false, with both left, when the mark stays.
    [[nodiscard]] static bool dropKeptFile(const std::filesystem::path& database);
    // Puts the kept file back in place of database, then removes the mark; false when the kept file
    // could not be put back, and then both stay.
    [[nodiscard]] static bool undoRestore(const std::filesystem::path& database);

    enum class RestoreStep { SetAside, PutInPlace };
    struct RestoreFailure {
        RestoreStep step;
        std::error_code error;
    };
    // Puts restored in database's place, unconfirmed: a restore left unconfirmed before is settled
    // first as a start would settle it; a flushed copy of database is kept (keptFile), unless the
    // kept file of an earlier restore that could not be undone still holds the person's data; the
    // mark names restored; one rename puts it in place. On failure restored is gone and database
    // is as it was.
    [[nodiscard]] static std::optional<RestoreFailure> restore(const std::filesystem::path& database,
                                                               const std::filesystem::path& restored);
    // What settling a restore left unconfirmed came to.
    enum class Unconfirmed {
        // No restore is unconfirmed (any more): database holds the person's latest data.
        None,
        // The restored file stands as restored and the kept file could not be put back over it.
        KeptStays,
        // Nothing could be told or done: everything stays for the next start.
        Undecided,
    };
    static Unconfirmed settleUnconfirmed(const std::filesystem::path& database);

    static std::filesystem::path buildingFile(const std::filesystem::path& database);
    // The mkstemp pattern of the import's copies.
    static std::filesystem::path importFilePattern(const std::filesystem::path& database);

    // Runs the work in one transaction on a new file beside database; connections opened to
    // database on this thread meanwhile join that transaction. Once the work succeeded and the
    // transaction is committed, the new file takes database's place. Otherwise nothing changes.
    [[nodiscard]] static bool build(const std::filesystem::path& database, const std::function<bool()>& work);
    // keepCopy, then putInPlace, once a restore left unconfirmed is settled. On failure database is
    // as it was and the error tells why.
    [[nodiscard]] static std::error_code replace(const std::filesystem::path& database,
                                                 const std::filesystem::path& incoming,
                                                 const std::filesystem::path& kept);
    // Copies database (when there is one) to kept as one committed state and flushes the copy;
    // an earlier kept file is replaced only once the copy is whole. False when the copy failed or
    // database is a link that leads nowhere.
    [[nodiscard]] static bool keepCopy(const std::filesystem::path& database,
                                       const std::filesystem::path& kept);
    // Renames file over database in one step, dropping the journals database left, and flushes the
    // folder; fails with nothing changed where database is a link that leads nowhere. The file takes
    // the mode of the one it replaces, and the watch is owed the whole database from before the
    // rename.
    [[nodiscard]] static std::error_code putInPlace(const std::filesystem::path& database,
                                                    const std::filesystem::path& file);
    // Where database is missing beside a restore's files: the kept file takes its place, and only
    // when there is none a sound restoring file. True when a file was put back.
    static bool recoverMissing(const std::filesystem::path& database);

    // What a start does after a kill: recoverMissing, then settleKilledRestore, then
    // removeEarlierCopies. The temporaries under the naming rule are left to the start's sweep
    // (platform::FileContents::removeTemporariesIn), which comes after, except beside the file a
    // link leads to, where the sweep does not look.
    static void settleAtStart(const std::filesystem::path& database);
    // An unconfirmed restore is settled (settleUnconfirmed). A kept file without the mark (a kill
    // before the mark was written or after it was removed, or an earlier version's restore) goes
    // when database is sound; else it takes database's place.
    static void settleKilledRestore(const std::filesystem::path& database);
    // Removes the copies of database that earlier versions named otherwise than the naming rule, by
    // their exact names: database + ".restoring", ".building" or ".import-" and six letters or
    // digits, each also with "-journal", "-wal" or "-shm". Folders stay.
    static void removeEarlierCopies(const std::filesystem::path& database);
    static void removeWithJournals(const std::filesystem::path& database);

    // Runs before each putInPlace; the kill test waits there.
    static void setBeforeRename(std::function<void()> step);
};
