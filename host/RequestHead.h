#pragma once

#include <cstddef>
#include <string_view>

// Where a request's head ends among the bytes received so far, as the server library reads it:
// a request line, then header lines up to one that holds nothing but CR LF.
class RequestHead {
public:
    struct Limits {
        // Of the whole head, its last line included.
        std::size_t length;
        std::size_t headerCount;
    };
    enum class Extent { Incomplete, Complete, TooLarge };
    struct Measure {
        Extent extent;
        // The head's length when it is complete.
        std::size_t length = 0;
    };

    // received: the connection's bytes from the start of the request on.
    static Measure measure(std::string_view received, Limits limits);
};
