/*
 * Tests HTTPClient::get against local servers: a plain fetch, a redirect, a 404, failures that
 * return an error instead of a response, and the switch that abandons and resumes requests. SetUp
 * installs three loopback routes: a document with a custom header, a redirect to that document,
 * and a route that answers after 600 ms. SilentServer lets a test hold a request under way until
 * it is abandoned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "LoopbackServer.h"
#include "SilentServer.h"
#include "platform/services/HTTPClient.h"

namespace {

using platform::HTTPClient;

class HTTPClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& server = loopback_.server();
        server.Get("/document.xml", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Campaign", "Spring");
            response.set_content("<ShowAds>YES</ShowAds>", "text/xml");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/document.xml");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            response.set_content("late", "text/plain");
        });
    }

    LoopbackServer loopback_;
};

TEST_F(HTTPClientTest, ReturnsStatusBodyAndHeadersAfterRedirects) {
    for (const char* path : {"/document.xml", "/moved"}) {
        const auto response = HTTPClient::get(loopback_.url(path));
        EXPECT_TRUE(response.succeeded()) << path;
        EXPECT_EQ(response.statusCode, 200) << path;
        EXPECT_EQ(response.body, "<ShowAds>YES</ShowAds>") << path;
        // Header names are looked up in lower case, and the redirect's Location header does not
        // appear in the final response.
        EXPECT_EQ(response.headers.at("x-campaign"), "Spring") << path;
        EXPECT_EQ(response.headers.count("location"), 0u) << path;
    }
}

// A 404 is a finished exchange: no error, but succeeded() is false.
TEST_F(HTTPClientTest, AMissingDocumentIsAResponseNotAnError) {
    const auto response = HTTPClient::get(loopback_.url("/missing"));
    EXPECT_FALSE(response.succeeded());
    EXPECT_FALSE(response.error);
    EXPECT_EQ(response.statusCode, 404);
}

TEST_F(HTTPClientTest, FailuresComeBackAsErrorsWithoutAResponse) {
    // The 0.2 s limit is shorter than the 600 ms route. The other cases fail on the file scheme, a
    // closed port and an unparsable address. Each must give an error, status 0, an empty body and
    // abandoned false.
    const std::vector<std::pair<std::string, double>> cases = {
        {loopback_.url("/slow"), 0.2},
        {"file:///etc/passwd", 5},
        {"http://127.0.0.1:1/", 5},
        {"not an address", 5},
    };
    for (const auto& [url, timeout] : cases) {
        const auto response = HTTPClient::get(url, timeout);
        EXPECT_TRUE(response.error) << url;
        EXPECT_FALSE(response.abandoned) << url;
        EXPECT_EQ(response.statusCode, 0) << url;
        EXPECT_TRUE(response.body.empty()) << url;
    }
}

// For a stop, which never waits on the network: the request under way ends abandoned long before
// its time limit, and later ones at once, until requests are resumed.
TEST_F(HTTPClientTest, AbandonedRequestsEndWithoutAResponse) {
    SilentServer silent;
    auto answer =
        std::async(std::launch::async, [&silent] { return HTTPClient::get(silent.url("/info.html")); });
    // Waiting for the connection makes sure the stop hits a request already under way, not only
    // later ones.
    ASSERT_TRUE(silent.awaitConnection());

    HTTPClient::abandonRequests();
    const auto response = answer.get();
    EXPECT_TRUE(response.abandoned);
    EXPECT_TRUE(response.error);
    EXPECT_EQ(response.statusCode, 0);
    EXPECT_TRUE(response.body.empty());
    EXPECT_TRUE(HTTPClient::get(loopback_.url("/document.xml")).abandoned);

    HTTPClient::resumeRequests();
    EXPECT_TRUE(HTTPClient::get(loopback_.url("/document.xml")).succeeded());
}

}  // namespace
