#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/TextRange.h"

namespace platform {

// What of the user's input a text input takes: never a NUL byte (which would cut a statement
// short further on), and never more than maximumCharacters in all, far beyond what a person
// types, so that no input can grow without bound.
class TypedText {
public:
    static constexpr std::size_t maximumCharacters = 10000;
    static constexpr const char* limitNotice = "The text was cut at 10,000 characters.";

    // The replacement without NUL bytes, cut (on a character boundary) so that the text with the
    // range replaced holds at most maximumCharacters; cut tells whether anything was left out.
    static std::string admitted(const std::string& text, TextRange range, const std::string& replacement,
                                bool& cut);
    // Characters (code points) of UTF-8 text.
    static std::size_t characterCount(const std::string& text);
};

}  // namespace platform
