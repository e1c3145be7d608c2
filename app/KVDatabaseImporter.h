#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/KVImportedSchema.h"
#include "platform/foundation/FileError.h"

// Takes over a whole database handed over by another edition as URL-safe base64 text. The file
// is accepted only when KVImportedSchema takes it; its rows are copied into a fresh file of
// today's tables and given the edition's whole built-in catalogue and the data fixes in the same
// transaction; the previous file is kept beside it as a backup and the fresh one moves into place
// in one step. A rejected file leaves the database as it was.
class KVDatabaseImporter {
public:
    // True when the database was replaced.
    bool importDatabase(const std::optional<std::string>& encodedFile);
    // Why the last import's file was refused; nullopt when it was taken or could not be decoded or
    // written.
    const std::optional<KVImportedSchema::Refusal>& refusal() const { return refusal_; }
    // Why the database in use could not be replaced, known before anything was written: it is a
    // link that leads nowhere. Where it is a link that leads to a file, that file takes the rows.
    const std::optional<platform::FileError>& databaseError() const { return databaseError_; }

    // "database.sql.backup" beside the database in use.
    static std::filesystem::path backupPath();

private:
    std::optional<std::filesystem::path> rebuiltCopy(const std::filesystem::path& file);
    static bool replaceDatabase(const std::filesystem::path& newFile, const std::filesystem::path& database);
    // The edition's whole catalogue and the data fixes, written into the copy before it takes the
    // database's place.
    static bool completeCopy(bool namesWereKeys);

    std::optional<KVImportedSchema::Refusal> refusal_;
    std::optional<platform::FileError> databaseError_;
};
