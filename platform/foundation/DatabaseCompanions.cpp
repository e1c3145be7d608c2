/*
 * Names the three companions SQLite keeps beside a database by adding -journal, -wal and -shm to
 * its path, and tells what stands at each name without following more than one link. standingOf is
 * the step the others share: firstNoFile, anyStands, hasUnreadableJournal and move each ask it
 * once per companion. superJournalNamedBy reads only the tail of a journal and checks its length,
 * magic and checksum before it takes the name. namesStandingSuperJournal applies that to the
 * journal beside a database. move renames the companions one at a time and moves back those
 * already moved when one fails.
 */
#include "platform/foundation/DatabaseCompanions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileRename.h"
#include "platform/foundation/Value.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The record that ends a journal naming a super-journal: the name, then its length and its
// checksum (big-endian), then the journal's magic.
constexpr std::size_t kRecordTail = 16;
// Compared byte for byte with the last 8 bytes of what readEnd returns.
constexpr std::array<std::uint8_t, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// The longest path name SQLite's file system layer takes on this system.
constexpr std::uint32_t kLongestName = 512;

// The caller must keep at + 3 inside bytes; the bytes 00 00 01 00 give 256.
std::uint32_t bigEndianAt(const Data& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// SQLite sums the name's bytes as the compiler reads a char, so the record checks alike here.
bool checksumMatches(const std::string& name, std::uint32_t checksum) {
    for (const char byte : name) {
        // Taking each byte away from the stored sum reaches zero only when the sum equals the byte
        // total modulo 2^32. Going through int keeps a negative char's sign before it wraps to
        // unsigned.
        checksum -= static_cast<std::uint32_t>(static_cast<int>(byte));
    }
    return checksum == 0;
}

}  // namespace

std::array<fs::path, 3> DatabaseCompanions::of(const fs::path& database) {
    // The suffix is added to the whole path as text, so /data/app.db gives /data/app.db-journal,
    // /data/app.db-wal and /data/app.db-shm.
    const std::string name = database.string();
    return {name + "-journal", name + "-wal", name + "-shm"};
}

std::array<fs::path, 2> DatabaseCompanions::journalsOf(const fs::path& database) {
    const auto [journal, wal, shm] = of(database);
    return {journal, wal};
}

DatabaseCompanions::Standing DatabaseCompanions::standingOf(const fs::path& companion) {
    std::error_code error;
    // symlink_status reports a link as a link; a lookup that fails leaves a status that does not
    // exist, so it counts as Absent.
    const auto itself = fs::symlink_status(companion, error);
    if (!fs::exists(itself)) {
        return Standing::Absent;
    }
    if (fs::is_regular_file(itself)) {
        return Standing::File;
    }
    // Only here is a link followed, once, through status; a missing target and a loop both leave
    // nothing that exists.
    if (fs::is_symlink(itself) && !fs::exists(fs::status(companion, error))) {
        return Standing::LinkToNothing;
    }
    return Standing::NoFile;
}

std::optional<fs::path> DatabaseCompanions::firstNoFile(const fs::path& database) {
    for (const auto& companion : of(database)) {
        const auto standing = standingOf(companion);
        // Unlike hasUnreadableJournal, this counts LinkToNothing as well.
        if (standing != Standing::Absent && standing != Standing::File) {
            return companion;
        }
    }
    return std::nullopt;
}

bool DatabaseCompanions::anyStands(const fs::path& database) {
    const auto companions = of(database);
    return std::any_of(companions.begin(), companions.end(),
                       [](const fs::path& companion) { return standingOf(companion) != Standing::Absent; });
}

bool DatabaseCompanions::hasUnreadableJournal(const fs::path& database) {
    const auto journals = journalsOf(database);
    return std::any_of(journals.begin(), journals.end(),
                       [](const fs::path& journal) { return standingOf(journal) == Standing::NoFile; });
}

std::optional<std::string> DatabaseCompanions::superJournalNamedBy(const fs::path& journal) {
    // A file shorter than the record plus the longest name comes back whole.
    const auto end = FileContents::readEnd(journal, kRecordTail + kLongestName);
    if (!end || end->size() < kRecordTail) {
        return std::nullopt;
    }
    const std::size_t size = end->size();
    // With a 100-byte tail and a 20-byte name, the length sits at 84, the checksum at 88, the
    // magic at 92 to 99, and the name starts at 64.
    const std::uint32_t length = bigEndianAt(*end, size - kRecordTail);
    // The length is checked against the bytes actually read before it places the name, so
    // nameStart cannot fall before the buffer.
    if (length == 0 || length > kLongestName || length > size - kRecordTail ||
        !std::equal(kJournalMagic.begin(), kJournalMagic.end(), end->end() - 8)) {
        return std::nullopt;
    }
    const auto nameStart = end->begin() + static_cast<std::ptrdiff_t>(size - kRecordTail - length);
    const std::string name(nameStart, nameStart + length);
    if (!checksumMatches(name, bigEndianAt(*end, size - 12))) {
        return std::nullopt;
    }
    // SQLite takes the name as far as its first NUL byte.
    std::string named = name.substr(0, name.find('\0'));
    return named.empty() ? std::nullopt : std::optional(std::move(named));
}

bool DatabaseCompanions::namesStandingSuperJournal(const fs::path& database) {
    // Index 0 is the -journal; the WAL is not read here.
    const auto named = superJournalNamedBy(of(database)[0]);
    std::error_code error;
    // symlink_status does not follow a link, so a link leading nowhere still counts as standing.
    return named && fs::exists(fs::symlink_status(*named, error));
}

std::error_code DatabaseCompanions::move(const fs::path& from, const fs::path& to) {
    const auto sources = of(from);
    const auto targets = of(to);
    std::vector<std::size_t> moved;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (standingOf(sources[i]) == Standing::Absent) {
            continue;
        }
        std::error_code error;
        // Anything at the target name, even a link leading nowhere, stops the move; nothing is
        // overwritten.
        if (standingOf(targets[i]) != Standing::Absent) {
            error = std::make_error_code(std::errc::file_exists);
        } else {
            error = FileRename::rename(sources[i], targets[i]);
        }
        if (error) {
            // Moving back is best effort. A rename back that fails is ignored, and the caller gets
            // the first error.
            for (const std::size_t back : moved) {
                static_cast<void>(FileRename::rename(targets[back], sources[back]));
            }
            return error;
        }
        moved.push_back(i);
    }
    return {};
}

void DatabaseCompanions::remove(const fs::path& database) {
    // Errors are ignored, so a missing companion is no failure; fs::remove takes a link itself or
    // an empty folder, not a folder with contents.
    for (const auto& companion : of(database)) {
        std::error_code ignored;
        fs::remove(companion, ignored);
    }
}

}  // namespace platform
