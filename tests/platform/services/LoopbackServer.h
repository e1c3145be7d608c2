#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

// An HTTP server on 127.0.0.1 with a free port, serving until the test ends.
class LoopbackServer {
public:
    LoopbackServer() : port_(server_.bind_to_any_port("127.0.0.1")) {
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }

    httplib::Server& server() { return server_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_;
    std::thread thread_;
};
