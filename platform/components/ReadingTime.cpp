/*
 * Reading time is one second plus a third of a second per whitespace-separated word: six words
 * take 3 seconds, and empty text takes 1.
 */
#include "platform/components/ReadingTime.h"

#include <algorithm>
#include <sstream>

namespace platform {

double ReadingTime::seconds(const std::string& text) {
    std::istringstream words(text);
    std::size_t count = 0;
    for (std::string word; words >> word;) {
        ++count;
    }
    return noticeSeconds + static_cast<double>(count) / wordsPerSecond;
}

double ReadingTime::atLeast(double duration, const std::string& text) {
    return std::max(duration, seconds(text));
}

}  // namespace platform
