#pragma once

#include <cstddef>
#include <string>

#include "platform/services/HTTPResponse.h"

namespace platform {

// Blocking HTTP and HTTPS requests through libcurl; call it from a background queue. Only http
// and https addresses are fetched, redirects included.
class HTTPClient {
public:
    static constexpr double kDefaultTimeoutSeconds = 30;
    static constexpr std::size_t kMaximumBodyBytes = 32 * 1024 * 1024;

    static HTTPResponse get(const std::string& url, double timeoutSeconds = kDefaultTimeoutSeconds);

    // For the program's stop, which never waits on the network: every request under way ends
    // within about a second and every later one at once, abandoned, with no body.
    static void abandonRequests();
    // Lets requests run again (tests).
    static void resumeRequests();
};

}  // namespace platform
