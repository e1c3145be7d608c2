/*
 * Checks RequestGuard on hand-built requests. Only the two loopback names with the guard's exact
 * port pass the host check. An /api/ path also needs the token, in either a header or a query
 * parameter.
 */
#include "host/RequestGuard.h"

#include <gtest/gtest.h>

namespace {

// One random token for every test; each guard is built from its text.
const std::string secret = ApiToken::random().text();

httplib::Request requestFor(const std::string& path, const std::string& host) {
    httplib::Request request;
    request.path = path;
    request.headers.emplace("Host", host);
    return request;
}

}  // namespace

TEST(RequestGuardTest, AllowsOnlyTheLoopbackNamesWithItsPort) {
    const RequestGuard guard(ApiToken(secret), 8123);
    EXPECT_TRUE(guard.allowsHost("127.0.0.1:8123"));
    EXPECT_TRUE(guard.allowsHost("localhost:8123"));
    // All are refused: no port, a wrong port, a port that only begins with 8123, IPv6 loopback,
    // other loopback addresses, and a name that merely begins with localhost.
    for (const char* host :
         {"", "127.0.0.1", "localhost", "127.0.0.1:8124", "127.0.0.1:81230", "evil.example:8123",
          "[::1]:8123", "127.0.0.2:8123", "localhost.evil.example:8123", "0.0.0.0:8123"}) {
        EXPECT_FALSE(guard.allowsHost(host)) << host;
    }
}

TEST(RequestGuardTest, ApiRequestsNeedTheTokenInTheHeaderOrTheQuery) {
    const RequestGuard guard(ApiToken(secret), 8123);
    auto bare = requestFor("/api/tree", "127.0.0.1:8123");
    EXPECT_EQ(guard.refusal(bare), "missing or wrong token");

    auto withHeader = bare;
    withHeader.headers.emplace(RequestGuard::tokenHeader, secret);
    EXPECT_EQ(guard.refusal(withHeader), "");

    auto withQuery = bare;
    withQuery.params.emplace(RequestGuard::tokenParameter, secret);
    EXPECT_EQ(guard.refusal(withQuery), "");

    auto wrong = bare;
    // The wrong token has the right length but different content.
    wrong.headers.emplace(RequestGuard::tokenHeader, secret.substr(1) + "0");
    EXPECT_EQ(guard.refusal(wrong), "missing or wrong token");
}

TEST(RequestGuardTest, PageFilesNeedNoTokenButTheRightHost) {
    const RequestGuard guard(ApiToken(secret), 8123);
    EXPECT_EQ(guard.refusal(requestFor("/", "localhost:8123")), "");
    EXPECT_EQ(guard.refusal(requestFor("/app.js", "127.0.0.1:8123")), "");
    // Starts with /api but is not under /api/, so it is served as a page file.
    EXPECT_EQ(guard.refusal(requestFor("/apiary.js", "127.0.0.1:8123")), "");
    EXPECT_EQ(guard.refusal(requestFor("/", "rebound.example:8123")), "unknown host");

    // A foreign host is refused even when the token is right.
    auto foreignWithToken = requestFor("/api/tree", "rebound.example:8123");
    foreignWithToken.headers.emplace(RequestGuard::tokenHeader, secret);
    EXPECT_EQ(guard.refusal(foreignWithToken), "unknown host");
}
