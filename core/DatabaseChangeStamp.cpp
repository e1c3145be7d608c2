#include "core/DatabaseChangeStamp.h"

#include <sys/stat.h>

#include <array>
#include <fstream>

namespace {

constexpr std::streamoff kChangeCounterOffset = 24;

}  // namespace

DatabaseChangeStamp DatabaseChangeStamp::of(const std::filesystem::path& file) {
    DatabaseChangeStamp stamp;
    struct stat status {};
    std::ifstream stream(file, std::ios::binary);
    std::array<unsigned char, 4> counter{};
    if (stat(file.c_str(), &status) != 0 || !stream.seekg(kChangeCounterOffset) ||
        !stream.read(reinterpret_cast<char*>(counter.data()), counter.size())) {
        return stamp;
    }
    stamp.device_ = status.st_dev;
    stamp.inode_ = status.st_ino;
    stamp.size_ = status.st_size;
    stamp.modifiedSeconds_ = status.st_mtim.tv_sec;
    stamp.modifiedNanoseconds_ = status.st_mtim.tv_nsec;
    stamp.changeCounter_ = std::uint32_t(counter[0]) << 24 | std::uint32_t(counter[1]) << 16 |
                           std::uint32_t(counter[2]) << 8 | counter[3];
    stamp.read_ = true;
    return stamp;
}
