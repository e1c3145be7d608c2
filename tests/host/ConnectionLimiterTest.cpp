#include "host/ConnectionLimiter.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Both ends of a local stream; the limiter watches the first.
struct SocketPair {
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends); }
    ~SocketPair() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    // Whether the far end was shut down: a read sees the end of the stream at once.
    bool wasCut() const {
        char byte = 0;
        return ::recv(ends[1], &byte, 1, MSG_DONTWAIT) == 0;
    }
    int ends[2] = {-1, -1};
};

// Admits the pair's socket on a thread of its own and keeps it there, busy or not, for a while.
void serve(ConnectionLimiter& limiter, SocketPair& pair, bool busy, std::chrono::milliseconds duration) {
    ASSERT_TRUE(limiter.admit(::dup(pair.ends[0])));
    if (busy) {
        const ConnectionLimiter::BusyScope scope(limiter);
        std::this_thread::sleep_for(duration);
    } else {
        std::this_thread::sleep_for(duration);
    }
    limiter.release();
}

TEST(ConnectionLimiterTest, AConnectionThatReadsPastTheDeadlineIsCutOneThatWaitsForTheMainLoopIsNot) {
    ConnectionLimiter limiter({8, 2, 100ms});
    SocketPair reading;
    SocketPair busy;
    std::thread readingThread([&] { serve(limiter, reading, false, 400ms); });
    std::thread busyThread([&] { serve(limiter, busy, true, 400ms); });
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(reading.wasCut());
    EXPECT_FALSE(busy.wasCut());
    readingThread.join();
    busyThread.join();
    EXPECT_EQ(limiter.connectionCount(), 0u);
}

TEST(ConnectionLimiterTest, AKeptOpenConnectionThatKeepsReadingRequestsIsNotCutForItsAge) {
    ConnectionLimiter limiter({8, 2, 100ms});
    SocketPair kept;
    SocketPair idle;
    std::thread keptThread([&] {
        ASSERT_TRUE(limiter.admit(::dup(kept.ends[0])));
        for (int request = 0; request < 8; ++request) {
            std::this_thread::sleep_for(50ms);
            limiter.restartDeadline();
        }
        limiter.release();
    });
    std::thread idleThread([&] { serve(limiter, idle, false, 400ms); });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(kept.wasCut());
    EXPECT_TRUE(idle.wasCut());
    keptThread.join();
    idleThread.join();
}

TEST(ConnectionLimiterTest, AtTheCapANewConnectionCutsTheOneThatHasReadTheLongest) {
    ConnectionLimiter limiter({2, 1, 10s});
    SocketPair oldest;
    SocketPair younger;
    SocketPair newest;
    std::thread first([&] { serve(limiter, oldest, false, 300ms); });
    std::this_thread::sleep_for(20ms);
    std::thread second([&] { serve(limiter, younger, false, 300ms); });
    std::this_thread::sleep_for(20ms);
    std::thread third([&] { serve(limiter, newest, false, 100ms); });
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(oldest.wasCut());
    EXPECT_FALSE(younger.wasCut());
    EXPECT_FALSE(newest.wasCut());
    first.join();
    second.join();
    third.join();
}

TEST(ConnectionLimiterTest, UpdateStreamsHaveACapOfTheirOwn) {
    ConnectionLimiter limiter({8, 1, 10s});
    SocketPair one;
    SocketPair two;
    bool firstBegan = false;
    bool secondBegan = true;
    std::thread first([&] {
        limiter.admit(::dup(one.ends[0]));
        firstBegan = limiter.beginStream();
        std::this_thread::sleep_for(200ms);
        limiter.endStream();
        limiter.release();
    });
    std::this_thread::sleep_for(50ms);
    std::thread second([&] {
        limiter.admit(::dup(two.ends[0]));
        secondBegan = limiter.beginStream();
        limiter.release();
    });
    second.join();
    first.join();
    EXPECT_TRUE(firstBegan);
    EXPECT_FALSE(secondBegan);
    EXPECT_EQ(limiter.streamCount(), 0u);
}

}  // namespace
