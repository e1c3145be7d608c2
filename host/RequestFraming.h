#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/RequestHead.h"

// Keeps the server library's reads of one connection within the request it serves. The library
// reads a head without bounds, and reads ahead of it into a buffer of its own that it forgets
// once the request is answered. So each request's head is looked at where it waits on the
// socket, without taking it, and the library reads it only once it has arrived whole within the
// limits; a head beyond them is answered 431 and the connection cut. Counting where each request
// ends among the connection's bytes tells whether the client sent more before its answer.
class RequestFraming {
public:
    struct Limits {
        RequestHead::Limits head;
        // A connection that sends nothing for this long while a head is awaited is cut.
        std::chrono::milliseconds idleTime;
    };

    // Frames the connection on the socket for the current thread while it lives: the server
    // library serves a connection on one thread.
    RequestFraming(int socket, Limits limits);
    ~RequestFraming();
    RequestFraming(const RequestFraming&) = delete;
    RequestFraming& operator=(const RequestFraming&) = delete;

    // The framing of the connection served on the current thread, or none.
    static RequestFraming* current();

    // Waits until the next request's head has arrived whole (answers true), the connection ends or
    // is cut.
    [[nodiscard]] bool awaitHead();
    // The library has read the request, with a body of this length: answers whether the client
    // has sent anything beyond it, which the library may have read ahead.
    [[nodiscard]] bool readRequest(std::size_t bodyLength);

private:
    std::string_view peek();
    // Whether more bytes than those peeked arrived; false when the connection ended, was cut or
    // stayed silent for the idle time.
    bool awaitMoreThan(std::size_t peeked) const;
    void refuseHead() const;
    void cut() const;

    int socket_;
    Limits limits_;
    std::vector<char> received_;
    // Where the requests read so far end among the connection's bytes.
    std::uint64_t requestEnd_ = 0;
    static thread_local RequestFraming* current_;
};
