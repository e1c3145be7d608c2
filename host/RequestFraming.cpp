/*
 * Looks at each request head while it waits on the socket by peeking, without consuming it, and
 * measures it against the head limits. When the head is not yet whole, the socket's low-water mark
 * is raised so poll wakes only on new bytes. An oversized head is answered 431, and a silent or
 * ended connection is shut down. requestEnd_ sums the length of every head and body, and
 * readRequest compares that sum with the bytes received to detect data sent ahead.
 */
#include "host/RequestFraming.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

#include "host/ClosingAnswer.h"
#include "host/SocketState.h"

// Set by the constructor and cleared by the destructor, one per thread.
thread_local RequestFraming* RequestFraming::current_ = nullptr;

RequestFraming::RequestFraming(int socket, Limits limits)
    : socket_(socket), limits_(limits), received_(limits.head.length) {
    current_ = this;
}

RequestFraming::~RequestFraming() {
    current_ = nullptr;
}

RequestFraming* RequestFraming::current() {
    return current_;
}

bool RequestFraming::awaitHead() {
    // more starts true so the first pass peeks before waiting. After awaitMoreThan answers false,
    // one last peek is still measured before the cut, so bytes that came with the end are not
    // lost.
    for (bool more = true;;) {
        const std::string_view received = peek();
        const auto head = RequestHead::measure(received, limits_.head);
        if (head.extent == RequestHead::Extent::Complete) {
            // Only the head's length is added here; readRequest adds the body's.
            requestEnd_ += head.length;
            return true;
        }
        if (head.extent == RequestHead::Extent::TooLarge) {
            refuseHead();
            return false;
        }
        if (!more) {
            cut();
            return false;
        }
        more = awaitMoreThan(received.size());
    }
}

bool RequestFraming::readRequest(std::size_t bodyLength) {
    requestEnd_ += bodyLength;
    // Any byte received beyond where this request ends means the client sent more before getting
    // its answer.
    return SocketState::bytesReceived(socket_) > requestEnd_;
}

std::string_view RequestFraming::peek() {
    const ssize_t peeked = ::recv(socket_, received_.data(), received_.size(), MSG_PEEK | MSG_DONTWAIT);
    // A failed recv or an ended connection (-1 or 0) gives an empty view.
    return {received_.data(), peeked > 0 ? std::size_t(peeked) : 0};
}

// The socket tells it is readable only once more than the low-water mark has arrived; the
// server library waits for the mark's default of one byte.
bool RequestFraming::awaitMoreThan(std::size_t peeked) const {
    // The mark is one more than the bytes already seen, so poll reports readable only for new
    // data: 300 bytes peeked give a mark of 301.
    const int mark = static_cast<int>(peeked + 1);
    const int defaultMark = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVLOWAT, &mark, sizeof(mark));
    pollfd watched{socket_, POLLIN | POLLRDHUP, 0};
    const int ready = ::poll(&watched, 1, static_cast<int>(limits_.idleTime.count()));
    // errno is saved before the second setsockopt can change it.
    const int failure = errno;
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVLOWAT, &defaultMark, sizeof(defaultMark));
    if (ready < 0) {
        // An interrupted poll counts as more so the loop peeks and waits again; any other failure
        // ends the wait.
        return failure == EINTR;
    }
    // Only a bare POLLIN counts. A hang-up or error flag set with it, a timeout (0) or any other
    // result answers false.
    return ready == 1 && watched.revents == POLLIN;
}

void RequestFraming::refuseHead() const {
    // Built once and shared by every connection.
    static const ClosingAnswer tooLarge(431, "Request Header Fields Too Large",
                                        "the request's head is too large");
    tooLarge.send(socket_);
}

// The library finds the connection's end and closes it.
void RequestFraming::cut() const {
    ::shutdown(socket_, SHUT_RDWR);
}
