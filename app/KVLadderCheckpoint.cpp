/*
 * Keeps one step number as ten right-aligned characters at the start of a file; store overwrites
 * them with a single pwrite, load reads them back and parses them, and remove deletes the file.
 */
#include "app/KVLadderCheckpoint.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/foundation/RegularFile.h"

namespace {

// Every stored number fills exactly this many bytes; for example, 7 is written as nine spaces and
// then "7".
constexpr std::size_t kWidth = 10;

}  // namespace

std::optional<int> KVLadderCheckpoint::load() const {
    const platform::RegularFile file(file_, O_RDONLY);
    std::string text(kWidth, '\0');
    if (!file.isOpen() || pread(file.descriptor(), text.data(), kWidth, 0) != ssize_t(kWidth)) {
        return std::nullopt;
    }
    const auto first = text.find_first_not_of(' ');
    int step = 0;
    const auto [end, error] = std::from_chars(text.data() + (first == std::string::npos ? 0 : first),
                                              text.data() + text.size(), step);
    // The parse must reach the last byte, so trailing characters make the checkpoint unreadable.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return step;
}

// Overwrites the number in place: no moment exists at which the file holds no number.
bool KVLadderCheckpoint::store(int nextStep) const {
    char text[kWidth + 1];
    std::snprintf(text, sizeof(text), "%*d", int(kWidth), nextStep);
    const platform::RegularFile file(file_, O_WRONLY | O_CREAT, 0600);
    if (!file.isOpen()) {
        return false;
    }
    if (pwrite(file.descriptor(), text, kWidth, 0) != ssize_t(kWidth)) {
        // A short write could leave a mix of old and new bytes, so the file is removed and load
        // returns nullopt.
        remove();
        return false;
    }
    return true;
}

void KVLadderCheckpoint::remove() const {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}
