/*
 * Walks the received bytes one LF-ended line at a time to the bare CR LF line after the request
 * line, reporting Incomplete until that line arrives and TooLarge once either limit is passed.
 */
#include "host/RequestHead.h"

RequestHead::Measure RequestHead::measure(std::string_view received, Limits limits) {
    std::size_t lineStart = 0;
    for (std::size_t lineIndex = 0;; ++lineIndex) {
        const std::size_t lineEnd = received.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) {
            return {received.size() >= limits.length ? Extent::TooLarge : Extent::Incomplete};
        }
        // lineEnd is the index of the LF, so the head so far is lineEnd + 1 bytes; with length 10,
        // an LF at index 9 passes and one at index 10 is refused.
        if (lineEnd >= limits.length) {
            return {Extent::TooLarge};
        }
        const std::string_view line = received.substr(lineStart, lineEnd + 1 - lineStart);
        lineStart = lineEnd + 1;
        if (lineIndex > 0 && line == "\r\n") {
            return {Extent::Complete, lineStart};
        }
        if (lineIndex > limits.headerCount) {
            return {Extent::TooLarge};
        }
    }
}
