#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

#include "host/HostServer.h"
#include "platform/foundation/RunLoop.h"

// Talks to a started server from a thread of its own while the test's thread runs the main loop,
// as kelvaro's main thread does.
class ServerClient {
public:
    explicit ServerClient(const HostServer& server) : server_(server) {}

    void run(const std::function<void(ServerClient&)>& body) {
        std::thread client([&] {
            body(*this);
            platform::RunLoop::main().post([] { platform::RunLoop::main().stop(); });
        });
        platform::RunLoop::main().run();
        client.join();
    }

    httplib::Client& http() { return http_; }
    httplib::Headers withToken() const { return {{RequestGuard::tokenHeader, server_.token().text()}}; }

    // Posts the JSON body with the token; expects the status and answers the body. The body goes
    // out through a provider: given whole, the library copies it once more after connecting, and
    // on a loaded machine a large one then outlasts the server's wait for the request's head.
    std::string post(const std::string& path, const std::string& body, int expectedStatus) {
        auto response = http_.Post(
            path, withToken(), body.size(),
            [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                return sink.write(body.data() + offset, std::min(length, body.size() - offset));
            },
            "application/json");
        if (!response) {
            ADD_FAILURE() << "no answer to " << path << ": " << httplib::to_string(response.error());
            return {};
        }
        EXPECT_EQ(response->status, expectedStatus) << path << " " << body << ": " << response->body;
        return response->body;
    }

private:
    const HostServer& server_;
    httplib::Client http_{HostServer::host, server_.port()};
};
