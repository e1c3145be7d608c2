#pragma once

#include <map>
#include <optional>
#include <string>

namespace platform {

struct HTTPResponse {
    // 0 when no response arrived.
    long statusCode = 0;
    std::string body;
    // Of the last response after redirects; names in lower case.
    std::map<std::string, std::string> headers;
    // Set when the request failed before a complete response (timeout, refused, too large).
    std::optional<std::string> error;
    // Set, with the error, when the program's stop ended the request (HTTPClient::abandonRequests).
    bool abandoned = false;

    bool succeeded() const { return !error && statusCode >= 200 && statusCode < 300; }
};

}  // namespace platform
