#pragma once

#include <httplib.h>

#include <string>
#include <string_view>

#include "host/ApiToken.h"

// Decides which requests reach the server: the Host header must name the loopback address with
// the server's own port, so that a foreign name resolved to 127.0.0.1 (DNS rebinding) is refused;
// API requests must also carry the token, in the header or the query.
class RequestGuard {
public:
    static constexpr const char* tokenHeader = "X-Kelvaro-Token";
    static constexpr const char* tokenParameter = "token";

    RequestGuard(ApiToken token, int port);

    bool allowsHost(std::string_view host) const;
    bool carriesToken(const httplib::Request& request) const;
    // Empty when the request may pass, else why it is refused.
    std::string refusal(const httplib::Request& request) const;

    const ApiToken& token() const { return token_; }
    static bool isApiPath(std::string_view path);
    // A decoded path with a NUL would name one file to the file system and another by its end.
    static bool holdsNul(std::string_view path);

private:
    ApiToken token_;
    std::string loopbackHost_;
    std::string localhostHost_;
};
