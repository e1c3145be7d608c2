/*
 * Finds the single edit that turns one UTF-8 string into another by trimming their common start
 * and end, and applies such an edit with the range clamped to the text. Both cut points are
 * stepped back so they never fall inside a multi-byte character.
 */
#include "platform/ui/TextRange.h"

#include <algorithm>

namespace platform {

namespace {

// A byte of the form 10xxxxxx continues a UTF-8 character rather than starting one.
bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

TextRange TextRange::changeBetween(const std::string& before, const std::string& after,
                                   std::string& replacement) {
    std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) {
        ++prefix;
    }
    // Backs the prefix off to a character start, so two characters that share their lead byte are
    // replaced whole.
    while (prefix > 0 && prefix < before.size() && isContinuationByte(before[prefix])) {
        --prefix;
    }
    std::size_t suffix = 0;
    // The bound keeps the suffix from overlapping the prefix. For "abc" to "abXc" the prefix is 2
    // and the suffix 1, giving range {2, 0} and replacement "X".
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    while (suffix > 0 && isContinuationByte(before[before.size() - suffix])) {
        --suffix;
    }
    replacement = after.substr(prefix, after.size() - prefix - suffix);
    return TextRange{prefix, before.size() - prefix - suffix};
}

std::string TextRange::replacing(const std::string& text, TextRange range, const std::string& replacement) {
    // A location past the end appends, and the length is cut to what follows the location.
    std::size_t location = std::min(range.location, text.size());
    std::size_t length = std::min(range.length, text.size() - location);
    std::string result = text;
    result.replace(location, length, replacement);
    return result;
}

}  // namespace platform
