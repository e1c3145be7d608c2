#pragma once

#include <string>

namespace platform {

// How long a message must stay for a person to notice it and read it through: a second to find
// it, then three words a second, a pace most readers keep also in a language they read slowly.
class ReadingTime {
public:
    static constexpr double noticeSeconds = 1.0;
    static constexpr double wordsPerSecond = 3.0;

    static double seconds(const std::string& text);
    // The longer of the duration and the text's reading time.
    static double atLeast(double duration, const std::string& text);
};

}  // namespace platform
