/*
 * Builds a stamp of an SQLite file from its stat data and the header's change counter, and writes
 * it as one colon-separated word. The descriptor that reads the counter also supplies the stat
 * values.
 */
#include "core/DatabaseChangeStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/foundation/RegularFile.h"

namespace {

// The 4-byte big-endian file change counter in the SQLite header starts at byte 24.
constexpr off_t kChangeCounterOffset = 24;

}  // namespace

DatabaseChangeStamp DatabaseChangeStamp::of(const std::filesystem::path& file) {
    DatabaseChangeStamp stamp;
    const platform::RegularFile opened(file, O_RDONLY);
    std::array<unsigned char, 4> counter{};
    // A file that cannot be opened, or is shorter than 28 bytes, gives the default stamp with
    // read_ false.
    if (!opened.isOpen() || ::pread(opened.descriptor(), counter.data(), counter.size(),
                                    kChangeCounterOffset) != ssize_t(counter.size())) {
        return stamp;
    }
    // The status comes from the same opened file as the counter, so both describe one file.
    const struct stat& status = opened.status();
    stamp.device_ = status.st_dev;
    stamp.inode_ = status.st_ino;
    stamp.size_ = status.st_size;
    stamp.modifiedSeconds_ = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds_ = status.st_mtim.tv_nsec;
    // Big-endian bytes 00 00 01 02 give a counter of 258.
    stamp.changeCounter_ = std::uint32_t(counter[0]) << 24 | std::uint32_t(counter[1]) << 16 |
                           std::uint32_t(counter[2]) << 8 | counter[3];
    stamp.read_ = true;
    return stamp;
}

std::string DatabaseChangeStamp::text() const {
    if (!read_) {
        return "";
    }
    std::string word;
    // Six numbers joined by colons, for example "1:2:4096:10:0:7"; an unread stamp gives the empty
    // word instead.
    for (const auto part : {std::int64_t(device_), std::int64_t(inode_), size_, modifiedSeconds_,
                            modifiedNanoseconds_, std::int64_t(changeCounter_)}) {
        word += (word.empty() ? "" : ":") + std::to_string(part);
    }
    return word;
}
