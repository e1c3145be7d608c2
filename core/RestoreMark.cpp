/*
 * Writes and judges restore marks. write names a database file by its device and inode, its change
 * stamp and a digest of its rows, and either adds it to the earlier mark or replaces that mark.
 * standingOf reads the mark back and compares the file now in the database's place against it:
 * first by stamp, then by row digest, then by identity. digestOfRows opens the file, lists its
 * tables by name, and folds each table's name, row count and summed row digests into one FNV-1a
 * value, written as 16 hex digits. The mark is plain text with one file per line and four fields.
 */
#include "core/RestoreMark.h"

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string_view>

#include "core/DatabaseChangeStamp.h"
#include "core/DatabaseFileCheck.h"
#include "core/SQLiteConnection.h"
#include "core/SQLiteStatement.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileIdentity.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a, 64 bits: a digest that tells changed rows apart, not one that resists a forger.
class Fnv64 {
public:
    void add(std::string_view bytes) {
        for (const char byte : bytes) {
            // The byte is cast to unsigned char before the XOR, so bytes above 127 do not
            // sign-extend; the multiplication wraps modulo 2^64.
            value_ = (value_ ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
        }
    }
    void add(std::uint64_t number) {
        // The number's bytes are fed as they lie in memory, so the digest follows the machine's
        // byte order.
        add(std::string_view(reinterpret_cast<const char*>(&number), sizeof number));
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::uint64_t rowDigest(const SQLiteStatement& row) {
    Fnv64 digest;
    for (int column = 0; column < row.columnCount(); ++column) {
        sqlite3_value* value = row.columnValue(column);
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        // Each value's type goes in before its bytes, so values whose bytes match but whose types
        // differ digest apart.
        digest.add(std::uint64_t(sqlite3_value_type(value)));
        // A NULL or zero-length value gives a null pointer, which is fed as zero bytes.
        digest.add(std::string_view(bytes ? bytes : "", std::size_t(sqlite3_value_bytes(value))));
    }
    return digest.value();
}

std::string quotedName(const std::string& name) {
    // Each double quote is doubled, so any table name becomes one quoted identifier: a"b becomes
    // "a""b".
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// A table's rows in any order: their count and the sum of their digests. A VACUUM may renumber the
// rows of a table without an INTEGER PRIMARY KEY, so the rowid is left out.
bool addTable(sqlite3* connection, const std::string& table, Fnv64& digest) {
    SQLiteStatement rows(connection, "SELECT * FROM " + quotedName(table));
    std::uint64_t count = 0;
    // Digests are added with wrap-around, so the total does not depend on the order in which
    // SELECT * returns the rows.
    std::uint64_t sum = 0;
    int step = SQLITE_ROW;
    while ((step = rows.step()) == SQLITE_ROW) {
        ++count;
        sum += rowDigest(rows);
    }
    digest.add(table);
    digest.add(count);
    digest.add(sum);
    // A step error, such as a lock or a damaged page, ends the loop early; the table then counts
    // as unreadable rather than as digested in part.
    return step == SQLITE_DONE;
}

std::optional<std::string> digestOfRows(const fs::path& file) {
    SQLiteConnection connection;
    // The file is opened without SQLITE_OPEN_CREATE, so a missing file fails here instead of being
    // created empty.
    if (!connection.open(file, SQLITE_OPEN_READWRITE)) {
        return std::nullopt;
    }
    // The names are sorted so the same tables always fold in the same order; type 'table' leaves
    // out indexes and views.
    const auto tables = SQLiteStatement::checkedRows(
        connection.handle(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
        [](const SQLiteStatement& row) { return row.textOrEmpty(0); });
    if (!tables) {
        return std::nullopt;
    }
    Fnv64 digest;
    for (const auto& name : *tables) {
        if (!addTable(connection.handle(), name, digest)) {
            return std::nullopt;
        }
    }
    std::ostringstream text;
    // The value is zero-padded to 16 hex digits, so 0xabc is written as 0000000000000abc.
    text << std::hex << std::setw(16) << std::setfill('0') << digest.value();
    return text.str();
}

}  // namespace

bool RestoreMark::write(const fs::path& mark, const fs::path& file, bool keepingEarlier) {
    const auto named = nameOf(file);
    // When the file cannot be named, the mark is left as it was.
    if (!named) {
        return false;
    }
    // With keepingEarlier set, an absent or unreadable earlier mark starts an empty list rather
    // than failing the write.
    auto files = keepingEarlier ? read(mark).value_or(std::vector<NamedFile>{}) : std::vector<NamedFile>{};
    files.push_back(*named);
    // The parent folder is flushed after the durable write, so the mark's entry in that folder is
    // durable too.
    return platform::FileContents::writeDurably(mark, text(files)) &&
           platform::FileContents::flush(mark.parent_path());
}

RestoreMark::Standing RestoreMark::standingOf(const fs::path& mark, const fs::path& database) {
    const auto files = read(mark);
    // An unreadable or absent mark gives Undecided; only the empty mark of an earlier version
    // guards unconditionally.
    if (!files) {
        return Standing::Undecided;
    }
    // The empty mark of an earlier version guards whatever is in place, as that version did.
    if (files->empty()) {
        return Standing::AsRestored;
    }
    const auto identity = platform::FileIdentity::of(database);
    if (!identity) {
        return Standing::Undecided;
    }
    const std::string stamp = DatabaseChangeStamp::of(database).text();
    for (const auto& file : *files) {
        // An empty stamp never matches. A matching stamp means no commit has happened since the
        // restore, so the rows need not be read.
        if (!stamp.empty() && file.stamp == stamp) {
            return Standing::AsRestored;
        }
    }
    const auto digest = digestOfRows(database);
    if (!digest) {
        // When the rows cannot be digested, a file judged Damaged counts as AsRestored, because
        // there is nothing sound to lose. Any other failure, such as a lock, gives Undecided.
        return DatabaseFileCheck::judge(database) == DatabaseFileCheck::Verdict::Damaged
                   ? Standing::AsRestored
                   : Standing::Undecided;
    }
    // Example: the mark names device 1, inode 7, digest X, and the file in place has device 1,
    // inode 7, digest Y; no digest matches, the identity does, and the result is
    // ChangedSinceRestore.
    bool sameFile = false;
    for (const auto& file : *files) {
        if (file.digest == *digest) {
            return Standing::AsRestored;
        }
        sameFile = sameFile || (file.device == identity->device && file.inode == identity->inode);
    }
    return sameFile ? Standing::ChangedSinceRestore : Standing::OtherFile;
}

std::optional<RestoreMark::NamedFile> RestoreMark::nameOf(const fs::path& file) {
    const auto identity = platform::FileIdentity::of(file);
    // The rows are digested only when the identity could be read.
    const auto digest = identity ? digestOfRows(file) : std::nullopt;
    if (!digest) {
        return std::nullopt;
    }
    const std::string stamp = DatabaseChangeStamp::of(file).text();
    // A file without a stamp is not named, because standingOf's first check rests on that stamp.
    if (stamp.empty()) {
        return std::nullopt;
    }
    return NamedFile{identity->device, identity->inode, *digest, stamp};
}

std::optional<std::vector<RestoreMark::NamedFile>> RestoreMark::read(const fs::path& mark) {
    std::error_code error;
    if (!fs::is_regular_file(mark, error)) {
        return std::nullopt;
    }
    const auto bytes = platform::FileContents::read(mark);
    if (!bytes) {
        return std::nullopt;
    }
    std::istringstream lines(std::string(bytes->begin(), bytes->end()));
    std::vector<NamedFile> files;
    NamedFile file;
    // Reads four whitespace-separated fields per record, the way text() writes them.
    while (lines >> file.device >> file.inode >> file.digest >> file.stamp) {
        files.push_back(file);
    }
    // A field that fails to parse before the end of the input, such as a device that is not a
    // number, makes the whole mark unreadable; an empty file gives an empty list.
    if (!lines.eof()) {
        return std::nullopt;
    }
    return files;
}

std::string RestoreMark::text(const std::vector<NamedFile>& files) {
    std::ostringstream text;
    for (const auto& file : files) {
        text << file.device << ' ' << file.inode << ' ' << file.digest << ' ' << file.stamp << '\n';
    }
    return text.str();
}
