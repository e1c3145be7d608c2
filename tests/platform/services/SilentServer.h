/*
 * Listens on the loopback address at a port the system picks. A background thread accepts each
 * connection and keeps it open without ever replying. Tests point a client at url() and use
 * awaitConnection to learn that the client got through. Accepted sockets are stored under mutex_,
 * and taken_ signals each one. The destructor stops the thread and joins it, and the stored
 * sockets close when the members are destroyed.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A server on 127.0.0.1 with a free port that takes every connection and never answers, until the
// test ends.
class SilentServer {
public:
    // The port in the zeroed address is 0, so bind takes a free port, and getsockname then reads
    // back which one.
    SilentServer() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // If any step fails the constructor throws. listener_ is already built, so its destructor
        // closes the socket.
        if (listener_.descriptor < 0 || bind(listener_.descriptor, asSocketAddress(address), length) != 0 ||
            listen(listener_.descriptor, SOMAXCONN) != 0 ||
            getsockname(listener_.descriptor, asSocketAddress(address), &length) != 0) {
            throw std::runtime_error("no silent server");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { takeConnections(); });
    }
    ~SilentServer() {
        // The join must come before the members go, because the thread uses listener_, mutex_ and
        // connections_.
        stopping_ = true;
        thread_.join();
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Whether a connection has been taken within the patience.
    bool awaitConnection(std::chrono::seconds patience = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        // The predicate is true for any stored connection, including one taken before the call.
        // The result is false if none arrives within the patience.
        return taken_.wait_for(lock, patience, [this] { return !connections_.empty(); });
    }

private:
    struct Descriptor {
        explicit Descriptor(int opened) : descriptor(opened) {}
        ~Descriptor() {
            if (descriptor >= 0) {
                close(descriptor);
            }
        }
        // Sets the source to -1 so that only the moved-to object closes the socket. The vector
        // relies on this when it stores and grows.
        Descriptor(Descriptor&& other) noexcept : descriptor(other.descriptor) { other.descriptor = -1; }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        int descriptor;
    };

    static sockaddr* asSocketAddress(sockaddr_in& address) { return reinterpret_cast<sockaddr*>(&address); }

    void takeConnections() {
        pollfd waiting{listener_.descriptor, POLLIN, 0};
        while (!stopping_) {
            // The 50 ms timeout lets the loop see stopping_ within about that long. A timeout or
            // an error just loops again.
            if (poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            Descriptor connection(accept4(listener_.descriptor, nullptr, nullptr, SOCK_CLOEXEC));
            if (connection.descriptor >= 0) {
                std::lock_guard lock(mutex_);
                // The connection is kept rather than closed, so the client sees an open connection
                // with no answer.
                connections_.push_back(std::move(connection));
                taken_.notify_all();
            }
        }
    }

    Descriptor listener_;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::mutex mutex_;
    std::condition_variable taken_;
    std::vector<Descriptor> connections_;
    std::thread thread_;
};
