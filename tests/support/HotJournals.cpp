/*
 * Builds, for tests, the files SQLite leaves when a commit across two databases is killed, and
 * rewrites the record by which a journal names its super-journal.
 * leaveJournalOfACommitKilledAcrossTwoDatabases opens its copy through WriteWatch, a file-system
 * layer that runs one armed step just before the first write to a chosen file, so the step can
 * copy the files as they stand mid-commit. nameSuperJournal cuts off any record at the journal's
 * end and appends a new one, using the whole-file and big-endian helpers.
 */
#include "support/HotJournals.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

namespace {

namespace fs = std::filesystem;

// The eight bytes that close a super-journal record: nameSuperJournal finds an existing record by
// them and ends a new one with them.
constexpr std::array<unsigned char, 8> kJournalMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// Offset of SQLite's lock byte; the record's first field is its page number, for example
// 0x40000000 / 4096 + 1 = 262145 with 4096-byte pages.
constexpr std::uint32_t kLockByte = 0x40000000;

struct Closer {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection opened(const fs::path& file) {
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    return Connection(raw);
}

void run(sqlite3* connection, const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sql << ": " << sqlite3_errmsg(connection);
}

std::string bytesOf(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string magic() {
    return {kJournalMagic.begin(), kJournalMagic.end()};
}

// The super-journal SQLite made beside main.sql; empty when there is none.
fs::path superJournalIn(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("main.sql-mj")) {
            return entry.path();
        }
    }
    return {};
}

// A file system layer over SQLite's own, for the connections opened with its name while it lives:
// once armed, it runs a step once, at the first write to a file whose name ends as told, before the
// write.
class WriteWatch {
public:
    static constexpr const char* kName = "write-watch";

    // Built once, as a copy of the unix layer with only its name and xOpen replaced, and
    // registered without becoming the default, so connections opened without its name are not
    // watched.
    WriteWatch() {
        static sqlite3_vfs layer = [] {
            sqlite3_vfs copy = *sqlite3_vfs_find("unix");
            copy.zName = kName;
            copy.xOpen = open;
            return copy;
        }();
        sqlite3_vfs_register(&layer, 0);
    }
    ~WriteWatch() { step_ = nullptr; }
    void arm(std::string endOfName, std::function<void()> step) {
        endOfName_ = std::move(endOfName);
        step_ = std::move(step);
    }
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

private:
    // On success, swaps the file's method table for a copy whose xWrite is write and remembers the
    // file's name, so write can tell which file a write is for.
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        sqlite3_vfs* system = sqlite3_vfs_find("unix");
        const int result = system->xOpen(system, name, file, flags, outFlags);
        if (result == SQLITE_OK && file->pMethods != nullptr) {
            systemMethods_ = file->pMethods;
            watchedMethods_ = *file->pMethods;
            watchedMethods_.xWrite = write;
            file->pMethods = &watchedMethods_;
            names_[file] = name != nullptr ? name : "";
        }
        return result;
    }

    static int write(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
        // std::exchange clears the step before it runs, so it runs once even if it writes through
        // this layer itself; an empty ending matches every name.
        if (step_ && names_[file].ends_with(endOfName_)) {
            std::exchange(step_, nullptr)();
        }
        return systemMethods_->xWrite(file, bytes, amount, offset);
    }

    static inline const sqlite3_io_methods* systemMethods_ = nullptr;
    static inline sqlite3_io_methods watchedMethods_{};
    static inline std::map<sqlite3_file*, std::string> names_;
    static inline std::string endOfName_;
    static inline std::function<void()> step_;
};

}  // namespace

fs::path leaveJournalOfACommitKilledAcrossTwoDatabases(const fs::path& database, const std::string& change) {
    const fs::path folder = database.parent_path() / (database.filename().string() + "-killed-commit");
    // Removed first so a super-journal left by an earlier run cannot be the one superJournalIn
    // finds.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path main = folder / "main.sql";
    const fs::path other = folder / "other.sql";
    fs::copy_file(database, main);
    run(opened(other).get(), "CREATE TABLE t (x)");
    WriteWatch watch;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(main.c_str(), &raw, SQLITE_OPEN_READWRITE, WriteWatch::kName);
    const Connection writer(raw);
    // The change and the insert into other.t share one transaction, so the COMMIT spans both
    // databases.
    run(writer.get(),
        "ATTACH '" + other.string() + "' AS other; BEGIN; " + change + "; INSERT INTO other.t VALUES (1)");
    // The commit writes the first database whole, its journal naming the super-journal, before it
    // writes anything of the second one's: a kill then leaves them as they are copied here.
    fs::path superJournal;
    // Kept because SQLite removes the super-journal once the commit completes; the bytes are
    // written back afterwards at the same path.
    std::string superJournalBytes;
    watch.arm("other.sql-journal", [&] {
        superJournal = superJournalIn(folder);
        superJournalBytes = bytesOf(superJournal);
        fs::copy_file(main, database, fs::copy_options::overwrite_existing);
        fs::copy_file(main.string() + "-journal", database.string() + "-journal",
                      fs::copy_options::overwrite_existing);
    });
    // The commit completes; only the copies taken by the step keep the state between its phases.
    run(writer.get(), "COMMIT");
    EXPECT_FALSE(superJournal.empty()) << "SQLite made no super-journal";
    write(superJournal, superJournalBytes);
    return superJournal;
}

// A record is its name plus 20 bytes (page number, length, checksum, magic) with the length 16
// bytes before the end: a 30-byte name makes a 50-byte record, so a 1074-byte journal is cut to
// 1024.
void nameSuperJournal(const fs::path& journal, const SuperJournalRecord& record) {
    std::string bytes = bytesOf(journal);
    if (bytes.size() >= 16 && bytes.ends_with(magic())) {
        bytes.resize(bytes.size() - 20 - bigEndianAt(bytes, bytes.size() - 16));
    }
    std::uint32_t checksum = record.checksumError;
    for (const char byte : record.name) {
        // Bytes below 0x80 add the same either way; where char is signed, a higher byte adds its
        // negative value wrapped to 32 bits, so 0xC3 adds 195 unsigned and 2^32 - 61 signed.
        checksum += record.bytesSummedUnsigned ? static_cast<unsigned char>(byte)
                                               : static_cast<std::uint32_t>(static_cast<int>(byte));
    }
    // Bytes 24 to 27 of the journal header hold its page size.
    const std::uint32_t pageSize = bigEndianAt(bytes, 24);
    bytes += bigEndian(kLockByte / pageSize + 1) + record.name +
             bigEndian(static_cast<std::uint32_t>(record.name.size())) + bigEndian(checksum) + magic();
    write(journal, bytes);
}

void nameSuperJournal(const fs::path& journal, const std::string& name) {
    nameSuperJournal(journal, SuperJournalRecord{name});
}
