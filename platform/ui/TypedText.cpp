/*
 * Counts UTF-8 characters and trims typed input so the edited text stays within the character
 * limit.
 */
#include "platform/ui/TypedText.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

bool isUtf8ContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::size_t TypedText::characterCount(const std::string& text) {
    // Each character has exactly one byte that is not a continuation byte, so "aé" counts 2 for
    // its 3 bytes.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return !isUtf8ContinuationByte(byte); }));
}

std::string TypedText::admitted(const std::string& text, TextRange range, const std::string& replacement,
                                bool& cut) {
    std::string kept;
    kept.reserve(replacement.size());
    // NUL bytes are dropped before anything is counted.
    std::copy_if(replacement.begin(), replacement.end(), std::back_inserter(kept),
                 [](char byte) { return byte != '\0'; });
    const std::size_t location = std::min(range.location, text.size());
    const std::size_t length = std::min(range.length, text.size() - location);
    // The characters that stay outside the replaced range, with the range clamped the same way
    // TextRange::replacing clamps it.
    const std::size_t remaining = characterCount(text) - characterCount(text.substr(location, length));
    const std::size_t room = remaining >= maximumCharacters ? 0 : maximumCharacters - remaining;
    cut = false;
    std::size_t characters = 0;
    for (std::size_t byte = 0; byte < kept.size(); ++byte) {
        // Continuation bytes never count, so the cut lands on a lead byte. With room 2 and "abc",
        // the third character is reached at byte 2, leaving "ab" with cut set to true.
        if (!isUtf8ContinuationByte(kept[byte]) && characters++ == room) {
            kept.resize(byte);
            cut = true;
            break;
        }
    }
    return kept;
}

}  // namespace platform
