/*
 * Takes over a database sent as percent-escaped, URL-safe base64 text. The decoded bytes go to a
 * uniquely named file beside the database. rebuiltCopy has KVImportedSchema copy its rows into a
 * second such file, and completeCopy finishes it. replaceDatabase then swaps that file in and
 * keeps the old one under the ".backup" suffix. The handed-over file is removed whatever happens,
 * and the rebuilt one is removed too when the swap fails. refusal_ and databaseError_ are cleared
 * at each call, so they describe the latest import only.
 */
#include "app/KVDatabaseImporter.h"

#include <unistd.h>

#include <cstdlib>

#include <string_view>

#include "app/KVCommandURL.h"
#include "core/DatabaseFileSwap.h"
#include "core/KVConnectivityService.h"
#include "core/KVDatabase.h"
#include "core/KVDatabaseFix.h"
#include "core/KVEditionCatalogue.h"
#include "core/KVImportedSchema.h"
#include "core/KVTableLayout.h"
#include "core/KVTableSettings.h"
#include "core/RZCSVParser.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/DatabaseCompanions.h"
#include "platform/foundation/FileContents.h"

namespace {

constexpr const char* kBackupSuffix = ".backup";

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    return file.parent_path() / (file.filename().string() + suffix);
}

// mkstemp fills the pattern's template in place and creates the file. The file is closed at once,
// so only the unique name is kept and the empty file waits to be overwritten. The result is
// nullopt when no file could be made.
std::optional<std::filesystem::path> temporaryName(const std::filesystem::path& database) {
    std::string pattern = DatabaseFileSwap::importFilePattern(database).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
        return std::nullopt;
    }
    ::close(descriptor);
    return std::filesystem::path(pattern);
}

}  // namespace

std::filesystem::path KVDatabaseImporter::backupPath() {
    return withSuffix(KVDatabase::databasePath(), kBackupSuffix);
}

bool KVDatabaseImporter::importDatabase(const std::optional<std::string>& encodedFile) {
    refusal_.reset();
    databaseError_.reset();
    const auto bytes = encodedFile
                           ? platform::Base64::decodeURLSafe(KVCommandURL::percentDecoded(*encodedFile))
                           : std::nullopt;
    // An empty query hands nothing over, like a missing one.
    if (!bytes || bytes->empty()) {
        return false;
    }
    const auto database = KVDatabase::databasePath();
    // This is checked before anything is written, so a database path that leads to no file is
    // reported through databaseError_ and nothing is left behind.
    if (!DatabaseFileSwap::fileBehind(database)) {
        databaseError_ = platform::FileError::missing(database);
        return false;
    }
    const auto handedOver = temporaryName(database);
    if (!handedOver) {
        return false;
    }
    const bool written = platform::FileContents::writeDurably(
        *handedOver, std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    const auto rebuilt = written ? rebuiltCopy(*handedOver) : std::nullopt;
    // Removed whether the rebuild succeeded or not; from here the rows live on only in the rebuilt
    // copy.
    DatabaseFileSwap::removeWithJournals(*handedOver);
    if (!rebuilt || !replaceDatabase(*rebuilt, database)) {
        if (rebuilt) {
            DatabaseFileSwap::removeWithJournals(*rebuilt);
        }
        return false;
    }
    KVConnectivityService::defaultService().forceExportDatabase();
    return true;
}

// The rows of an acceptable file, copied into a fresh file beside it and flushed to the disk.
std::optional<std::filesystem::path> KVDatabaseImporter::rebuiltCopy(const std::filesystem::path& file) {
    const auto fresh = temporaryName(KVDatabase::databasePath());
    if (!fresh) {
        return std::nullopt;
    }
    bool copied = false;
    {
        // The block ends schema's life before the handed-over file's companion files are removed
        // below.
        const KVImportedSchema schema(file);
        refusal_ = schema.refusal();
        // completeCopy runs as the copy's completion, given the database path. A file whose
        // exercises are not numbered is treated as having used names as keys. refusal_ is taken
        // before the copy, so it stays set even when the copy fails.
        copied = schema.copyTo(
            *fresh, KVTableLayout::NewCalories::Zero,
            KVImportedSchema::Completion{KVDatabase::databasePath(),
                                         [&schema] { return completeCopy(!schema.exercisesNumbered()); }});
    }
    platform::DatabaseCompanions::remove(file);
    if (!copied) {
        DatabaseFileSwap::removeWithJournals(*fresh);
        return std::nullopt;
    }
    return fresh;
}

bool KVDatabaseImporter::replaceDatabase(const std::filesystem::path& newFile,
                                         const std::filesystem::path& database) {
    // DatabaseFileSwap::replace's result tests true on failure, so its negation is this function's
    // success.
    return !DatabaseFileSwap::replace(database, newFile, withSuffix(database, kBackupSuffix));
}

bool KVDatabaseImporter::completeCopy(bool namesWereKeys) {
    // The file holds the catalogue of the version that wrote it; this edition's comes back whole.
    RZCSVParser parser;
    KVEditionCatalogue::loadWhole(parser, namesWereKeys);
    if (parser.failed()) {
        return false;
    }
    auto& fix = KVDatabaseFix::defaultDatabaseFix();
    // The data fixes of versions 31, 36 and 41 run in that order on each import.
    for (const int version : {31, 36, 41}) {
        fix.fixByVersion(version);
    }
    auto& settings = KVTableSettings::defaultTable();
    if (!settings.createTableIfNotExists()) {
        return false;
    }
    const auto optimized = settings.readImageOptimized();
    // The image fix runs only when the stored flag was read and is false, and an unread flag skips
    // it. A fix that reports false leaves the flag unset without failing the copy.
    if (optimized && !*optimized && fix.fixForExerciseImage() && !settings.setImageOptimized(true)) {
        return false;
    }
    // The sending edition stores its values in the database units already.
    return settings.setConverted(true);
}
