/*
 * Holds the token and the two Host values a request may name; refusal checks the host first and
 * asks for the token only on API paths.
 */
#include "host/RequestGuard.h"

RequestGuard::RequestGuard(ApiToken token, int port)
    : token_(std::move(token)),
      loopbackHost_("127.0.0.1:" + std::to_string(port)),
      localhostHost_("localhost:" + std::to_string(port)) {}

bool RequestGuard::allowsHost(std::string_view host) const {
    return host == loopbackHost_ || host == localhostHost_;
}

bool RequestGuard::carriesToken(const httplib::Request& request) const {
    // The header is tried first, then the query parameter, and either one matching is enough.
    return token_.matches(request.get_header_value(tokenHeader)) ||
           token_.matches(request.get_param_value(tokenParameter));
}

std::string RequestGuard::refusal(const httplib::Request& request) const {
    if (!allowsHost(request.get_header_value("Host"))) {
        return "unknown host";
    }
    if (isApiPath(request.path) && !carriesToken(request)) {
        return "missing or wrong token";
    }
    return {};
}

bool RequestGuard::isApiPath(std::string_view path) {
    // "/apix" is not an API path, so no token is asked there; only "/api" and what lies below
    // "/api/" count.
    return path == "/api" || path.starts_with("/api/");
}

bool RequestGuard::holdsNul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}
