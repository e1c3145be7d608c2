/*
 * Builds a database reached through two relative links, and checks later that neither the link nor
 * a look-alike file was touched. The constructor moves the database's folder to elsewhere/kv and
 * leaves a folder link in its place. It moves the database to elsewhere/db and leaves the link
 * kLinkText. It copies the database to the db folder beside the named folder. untouched compares
 * the link and that copy with how they were left.
 */
#include "support/DatabaseBehindLinks.h"

#include <iterator>

#include "support/CoreTestSupport.h"

namespace fs = std::filesystem;

namespace {

const fs::path kLinkText = fs::path("..") / "db" / "database.sql";

}  // namespace

DatabaseBehindLinks::DatabaseBehindLinks(const fs::path& database, const fs::path& elsewhere)
    : database_(database),
      target_(elsewhere / "db" / kLinkText.filename()),
      otherFile_(database.parent_path().parent_path() / "db" / kLinkText.filename()) {
    const fs::path folder = database.parent_path();
    const fs::path realFolder = elsewhere / "kv";
    fs::create_directories(elsewhere);
    fs::rename(folder, realFolder);
    // For /t/home/kv and elsewhere /t/big, the link in /t/home reads "../big/kv".
    fs::create_directory_symlink(realFolder.lexically_relative(folder.parent_path()), folder);
    fs::create_directories(target_.parent_path());
    // The database path now runs through the folder link, so this moves the file from elsewhere/kv
    // to elsewhere/db.
    fs::rename(database, target_);
    fs::create_symlink(kLinkText, database);
    fs::create_directories(otherFile_.parent_path());
    // Without overwrite options, copy_file throws when the other file already exists.
    fs::copy_file(target_, otherFile_);
    otherBytes_ = bytesOf(otherFile_);
}

bool DatabaseBehindLinks::untouched() const {
    const fs::path folder = otherFile_.parent_path();
    // The folder must hold that one file and nothing else.
    return fs::read_symlink(database_) == kLinkText && bytesOf(otherFile_) == otherBytes_ &&
           std::distance(fs::directory_iterator(folder), fs::directory_iterator()) == 1;
}
