/*
 * A table of cases for RequestHead::measure. A head ends at the first empty CRLF line, and its
 * length covers only the head, not what follows. Incomplete and TooLarge results report a length
 * of 0.
 */
#include "host/RequestHead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Extent = RequestHead::Extent;

// Each field line is 12 bytes, so three of them add 36.
std::string headers(std::size_t count) {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) {
        text += "X-Field: 1\r\n";
    }
    return text;
}

}  // namespace

TEST(RequestHeadTest, AHeadEndsAtTheFirstLineOfNothingButCRLFWithinItsLimits) {
    // 200 is the most bytes a head may take, and 3 is the most header lines.
    const RequestHead::Limits limits{200, 3};
    const std::string line = "GET / HTTP/1.1\r\n";
    struct Case {
        std::string name;
        std::string received;
        Extent extent;
        std::size_t length;
    };
    // The request line is 16 bytes, so 16+3+177+4 = 200 just fits, while 178 x's make 201.
    // Reaching 200 bytes with no end is TooLarge, not Incomplete.
    const std::vector<Case> cases = {
        {"nothing yet", "", Extent::Incomplete, 0},
        {"half a request line", "GET / HT", Extent::Incomplete, 0},
        {"no headers", line + "\r\n", Extent::Complete, line.size() + 2},
        {"a body behind", line + "Host: a\r\n\r\n{}", Extent::Complete, line.size() + 11},
        {"the next request behind", line + "\r\n" + line + "\r\n", Extent::Complete, line.size() + 2},
        {"bare LF lines go on", line + "Host: a\n\n", Extent::Incomplete, 0},
        {"an empty first line is the request line", "\r\n" + line + "\r\n", Extent::Complete,
         line.size() + 4},
        {"as many headers as allowed", line + headers(3) + "\r\n", Extent::Complete, line.size() + 38},
        {"a header too many", line + headers(4), Extent::TooLarge, 0},
        {"ends at the length", line + "X: " + std::string(177, 'x') + "\r\n\r\n", Extent::Complete, 200},
        {"ends beyond the length", line + "X: " + std::string(178, 'x') + "\r\n\r\n", Extent::TooLarge, 0},
        {"no end within the length", line + std::string(184, 'x'), Extent::TooLarge, 0},
    };
    for (const auto& [name, received, extent, length] : cases) {
        const auto head = RequestHead::measure(received, limits);
        EXPECT_EQ(head.extent, extent) << name;
        EXPECT_EQ(head.length, length) << name;
    }
}
