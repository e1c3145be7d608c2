#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Tells whether an SQLite database file was written since it was last looked at, without opening
// a connection: the file's identity, size and modification time on disk, and the change counter
// that SQLite raises in the file's header at every committed write (rollback journal, the mode of
// the program's database), which catches writes within the file system's clock resolution.
class DatabaseChangeStamp {
public:
    static DatabaseChangeStamp of(const std::filesystem::path& file);

    bool operator==(const DatabaseChangeStamp&) const = default;
    // The stamp as one word, to be kept in a file; empty when the file could not be read.
    std::string text() const;

private:
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    std::int64_t size_ = 0;
    std::int64_t modifiedSeconds_ = 0;
    std::int64_t modifiedNanoseconds_ = 0;
    std::uint32_t changeCounter_ = 0;
    bool read_ = false;
};
