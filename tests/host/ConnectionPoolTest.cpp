#include "host/ConnectionPool.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/LoweredDescriptorLimit.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A listening socket on a free loopback port with the client ends it accepted.
class LoopbackListener {
public:
    LoopbackListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(socket_, 8);
        socklen_t length = sizeof(address);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackListener() { ::close(socket_); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    // Connects a client and answers the server's end of it; the client's end is kept.
    int connectAndAccept() {
        const int client = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        clients_.push_back(client);
        return ::accept(socket_, nullptr, nullptr);
    }
    void closeClients() {
        for (const int client : clients_) {
            ::close(client);
        }
        clients_.clear();
    }

private:
    int socket_;
    int port_ = 0;
    std::vector<int> clients_;
};

// Takes every descriptor the process may still open but the given number of the lowest, while it
// lives.
class TakenDescriptors {
public:
    explicit TakenDescriptors(std::size_t leftFree) {
        for (int taken = -1; (taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
            taken_.push_back(taken);
        }
        const auto freed = taken_.begin() + std::ptrdiff_t(std::min(leftFree, taken_.size()));
        std::for_each(taken_.begin(), freed, ::close);
        taken_.erase(taken_.begin(), freed);
    }
    ~TakenDescriptors() {
        for (const int taken : taken_) {
            ::close(taken);
        }
    }
    TakenDescriptors(const TakenDescriptors&) = delete;
    TakenDescriptors& operator=(const TakenDescriptors&) = delete;

private:
    std::vector<int> taken_;
};

void refuseNone(int) {
    ADD_FAILURE() << "a connection was refused";
}

bool sameSocket(int first, int second) {
    struct stat one {};
    struct stat other {};
    return ::fstat(first, &one) == 0 && ::fstat(second, &other) == 0 && one.st_ino == other.st_ino;
}

struct AcceptedAtTheLimit {
    int accepted = -1;
    // -1 when it is not watched.
    int watching = -1;
    // Whether refuse was given the accepted socket.
    bool refused = false;
};

// A connection accepted and handed to the limiter with only leftFree descriptors free under a limit
// of 1,024, before its client's socket and the accepted one take two of them.
AcceptedAtTheLimit acceptAtTheLimit(LoopbackListener& listener, ConnectionLimiter& limiter,
                                    std::size_t leftFree) {
    AcceptedAtTheLimit connection;
    const LoweredDescriptorLimit limit(1024);
    const TakenDescriptors taken(leftFree);
    connection.accepted = listener.connectAndAccept();
    connection.watching = limiter.watchNewConnection(
        listener.port(), [&](int socket) { connection.refused = sameSocket(socket, connection.accepted); });
    return connection;
}

}  // namespace

// A connection turned away at the cap is watched until the library has closed its socket: a
// connection accepted before then is watched by its own socket, not by the one going away.
TEST(ConnectionPoolTest, AConnectionAcceptedWhileAnotherIsTurnedAwayIsWatchedByItsOwnSocket) {
    LoopbackListener listener;
    ConnectionLimiter limiter({0, 0, 5s}, [] {});
    std::promise<bool> watchedItsOwn;
    {
        ConnectionPool pool(1, limiter, listener.port(), {{8192, 64}, 100ms});
        const int turnedAway = listener.connectAndAccept();
        pool.enqueue([&] {
            const int next = listener.connectAndAccept();
            const int watched = limiter.watchNewConnection(listener.port(), refuseNone);
            watchedItsOwn.set_value(watched >= 0 && sameSocket(watched, next));
            ::close(watched);
            ::close(next);
            ::close(turnedAway);
        });
        auto answer = watchedItsOwn.get_future();
        ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
        EXPECT_TRUE(answer.get());
    }
    listener.closeClients();
}

// The connection just accepted may stand above a long run of descriptors closed meanwhile (a crowd
// of connections that ended at once): it was not found, stayed unwatched, and every connection
// accepted after it was then watched by the socket of the one before.
TEST(ConnectionPoolTest, AConnectionAboveALongRunOfClosedDescriptorsIsFoundAndTheNextBesideIt) {
    LoopbackListener listener;
    ConnectionLimiter limiter({4, 0, 5s}, [] {});
    std::vector<int> closedMeanwhile;
    for (int index = 0; index < 200; ++index) {
        closedMeanwhile.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    }
    const int first = listener.connectAndAccept();
    for (const int descriptor : closedMeanwhile) {
        ::close(descriptor);
    }
    const int firstWatched = limiter.watchNewConnection(listener.port(), refuseNone);
    EXPECT_TRUE(firstWatched >= 0 && sameSocket(firstWatched, first));
    const int next = listener.connectAndAccept();
    const int nextWatched = limiter.watchNewConnection(listener.port(), refuseNone);
    EXPECT_TRUE(nextWatched >= 0 && sameSocket(nextWatched, next));
    for (const int descriptor : {firstWatched, first, nextWatched, next}) {
        ::close(descriptor);
    }
    listener.closeClients();
}

// At the open-file limit the descriptors could not be looked through, or the socket found could not
// be duplicated: the connection stayed unwatched and was served all the same, and the connection
// accepted next was watched by its socket.
TEST(ConnectionPoolTest, AtTheDescriptorLimitANewConnectionIsWatchedByItsOwnSocketOrNotAtAll) {
    for (const std::size_t leftFree : {2, 3}) {
        LoopbackListener listener;
        ConnectionLimiter limiter({4, 0, 5s}, [] {});
        const auto first = acceptAtTheLimit(listener, limiter, leftFree);
        EXPECT_TRUE(first.watching >= 0 ? sameSocket(first.watching, first.accepted) : first.refused)
            << leftFree;
        const int next = listener.connectAndAccept();
        const int nextWatched = limiter.watchNewConnection(listener.port(), refuseNone);
        EXPECT_TRUE(nextWatched >= 0 && sameSocket(nextWatched, next)) << leftFree;
        for (const int descriptor : {first.watching, first.accepted, nextWatched, next}) {
            ::close(descriptor);
        }
        listener.closeClients();
    }
}

// A crowd of connections took every descriptor, and the program's own files could not be opened:
// a connection that, once watched, would leave fewer descriptors free than the reserve is refused
// where it was found when no other connection will give room back.
TEST(ConnectionPoolTest, AConnectionThatWouldLeaveLessThanTheReserveFreeIsRefused) {
    constexpr std::size_t reserve = 16;
    // The duplicate that watches the connection takes a third of those left free, and a fourth is
    // left for the socket of the next connection, which may have to wait.
    for (const auto& [leftFree, watched] : {std::pair{reserve + 4, true}, std::pair{reserve + 3, false}}) {
        LoopbackListener listener;
        ConnectionLimiter limiter({4, 0, 5s, reserve}, [] {});
        const auto connection = acceptAtTheLimit(listener, limiter, leftFree);
        EXPECT_EQ(connection.watching >= 0, watched) << leftFree;
        EXPECT_EQ(connection.refused, !watched) << leftFree;
        if (connection.watching >= 0) {
            EXPECT_TRUE(sameSocket(connection.watching, connection.accepted)) << leftFree;
            ::close(connection.watching);
        }
        ::close(connection.accepted);
        listener.closeClients();
    }
}

namespace {

constexpr std::size_t kReserve = 16;
// Left free before a connection is accepted: once watched, it would leave one fewer than the
// reserve free beside the socket of the next connection.
constexpr std::size_t kShortOfRoom = kReserve + 3;

// A connection admitted on a thread of its own, as a worker serves it; its thread releases it once
// its socket was shut down or its client went away.
class ServedConnection {
public:
    enum class State { Idle, Busy, Streaming };

    ServedConnection(LoopbackListener& listener, ConnectionLimiter& limiter, State state)
        : socket_(listener.connectAndAccept()),
          watched_(limiter.watchNewConnection(listener.port(), refuseNone)),
          thread_([this, &limiter, state] { serve(limiter, state); }) {
        admitted_.get_future().wait();
    }
    ~ServedConnection() { thread_.join(); }
    ServedConnection(const ServedConnection&) = delete;
    ServedConnection& operator=(const ServedConnection&) = delete;

private:
    void serve(ConnectionLimiter& limiter, State state) {
        EXPECT_TRUE(limiter.admit(watched_));
        switch (state) {
            case State::Idle:
                limiter.awaitNextRequest();
                break;
            case State::Busy:
                limiter.requestArrived();
                break;
            case State::Streaming:
                EXPECT_TRUE(limiter.beginStream());
                break;
        }
        admitted_.set_value();
        char byte = 0;
        ::recv(socket_, &byte, 1, 0);
        ::close(socket_);
        limiter.release();
    }

    int socket_;
    int watched_;
    std::promise<void> admitted_;
    std::thread thread_;
};

}  // namespace

// Under a low limit of open files, a second browser's connections were refused while the first
// one's, idle between its requests, held the room: a connection short of room now waits while the
// idle one is cut for it, and is watched by its own socket.
TEST(ConnectionPoolTest, AConnectionShortOfRoomWaitsWhileAnIdleKeptOpenOneIsCutForIt) {
    LoopbackListener listener;
    ConnectionLimiter limiter({4, 0, 5s, kReserve}, [] {});
    {
        const ServedConnection idle(listener, limiter, ServedConnection::State::Idle);
        const auto connection = acceptAtTheLimit(listener, limiter, kShortOfRoom);
        EXPECT_FALSE(connection.refused);
        EXPECT_TRUE(connection.watching >= 0 && sameSocket(connection.watching, connection.accepted));
        ::close(connection.watching);
        ::close(connection.accepted);
        // Ends the idle connection's wait where it was not cut.
        listener.closeClients();
    }
    EXPECT_EQ(limiter.connectionCount(), 0u);
}

// Short of room, a connection waits only for what will give room back: an update stream gives its
// room back only when it ends, and a closed limiter (the server stopping) makes no more room while
// a connection whose request has arrived is served.
TEST(ConnectionPoolTest, AConnectionShortOfRoomIsRefusedWhenNoRoomWillBeMade) {
    for (const bool stopping : {false, true}) {
        LoopbackListener listener;
        ConnectionLimiter limiter({4, 2, 5s, kReserve}, [] {});
        {
            const ServedConnection stream(listener, limiter, ServedConnection::State::Streaming);
            std::optional<ServedConnection> busy;
            std::thread closing;
            if (stopping) {
                busy.emplace(listener, limiter, ServedConnection::State::Busy);
                closing = std::thread([&limiter] { limiter.close(); });
            }
            const auto connection = acceptAtTheLimit(listener, limiter, kShortOfRoom);
            EXPECT_TRUE(connection.refused) << stopping;
            EXPECT_LT(connection.watching, 0) << stopping;
            ::close(connection.accepted);
            if (closing.joinable()) {
                closing.join();
            }
            listener.closeClients();
        }
        EXPECT_EQ(limiter.connectionCount(), 0u) << stopping;
    }
}
