#include "app/KVLadderCheckpoint.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kWidth = 10;

// Closes the descriptor on every way out.
class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path)
        : descriptor_(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)) {}
    ~OpenFile() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

std::optional<int> KVLadderCheckpoint::load() const {
    std::ifstream stream(file_, std::ios::binary);
    std::string text(kWidth, '\0');
    if (!stream.read(text.data(), kWidth)) {
        return std::nullopt;
    }
    const auto first = text.find_first_not_of(' ');
    int step = 0;
    const auto [end, error] = std::from_chars(text.data() + (first == std::string::npos ? 0 : first),
                                              text.data() + text.size(), step);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return step;
}

// Overwrites the number in place: no moment exists at which the file holds no number.
bool KVLadderCheckpoint::store(int nextStep) const {
    char text[kWidth + 1];
    std::snprintf(text, sizeof(text), "%*d", int(kWidth), nextStep);
    const OpenFile file(file_);
    if (file.descriptor() < 0) {
        return false;
    }
    if (pwrite(file.descriptor(), text, kWidth, 0) != ssize_t(kWidth)) {
        remove();
        return false;
    }
    return true;
}

void KVLadderCheckpoint::remove() const {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}
