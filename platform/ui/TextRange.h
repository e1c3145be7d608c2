#pragma once

#include <cstddef>
#include <string>

namespace platform {

// A range of a UTF-8 text in bytes, always on character boundaries.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    bool operator==(const TextRange&) const = default;

    // The edit that turns before into after: the range of before that is replaced and, in
    // replacement, the text that replaces it (the common start and end are kept).
    static TextRange changeBetween(const std::string& before, const std::string& after,
                                   std::string& replacement);
    // The text with the range replaced; a range outside the text is clamped to it.
    static std::string replacing(const std::string& text, TextRange range, const std::string& replacement);
};

}  // namespace platform
