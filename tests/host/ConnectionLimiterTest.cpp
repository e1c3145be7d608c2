#include "host/ConnectionLimiter.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Both ends of a local stream; the limiter watches the first.
struct SocketPair {
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends); }
    ~SocketPair() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    // The client goes away: the far end is closed.
    void leave() {
        ::close(ends[1]);
        ends[1] = -1;
    }
    void send(const std::string& text) const { ::send(ends[1], text.data(), text.size(), MSG_NOSIGNAL); }
    // Whether the far end was shut down: a read sees the end of the stream at once.
    bool wasCut() const {
        char byte = 0;
        return ::recv(ends[1], &byte, 1, MSG_DONTWAIT) == 0;
    }
    int ends[2] = {-1, -1};
};

// Admits the pair's socket and keeps it for a while, awaiting its request or with its request
// arrived.
void serve(ConnectionLimiter& limiter, SocketPair& pair, bool arrived, std::chrono::milliseconds duration) {
    ASSERT_TRUE(limiter.admit(::dup(pair.ends[0])));
    if (arrived) {
        limiter.requestArrived();
    }
    std::this_thread::sleep_for(duration);
    limiter.release();
}

// Waits (at most ten seconds) until the condition holds, so a loaded machine does not reorder
// the threads' steps.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(ConnectionLimiterTest, AConnectionThatReadsPastTheDeadlineIsCutOneThatWaitsForTheMainLoopIsNot) {
    ConnectionLimiter limiter({8, 2, 100ms}, [] {});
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
    ConnectionLimiter limiter({8, 2, 300ms}, [] {});
    SocketPair kept;
    SocketPair idle;
    std::atomic<bool> idleCut = false;
    std::thread keptThread([&] {
        ASSERT_TRUE(limiter.admit(::dup(kept.ends[0])));
        while (!idleCut) {
            std::this_thread::sleep_for(20ms);
            limiter.awaitNextRequest();
        }
        limiter.release();
    });
    std::thread idleThread([&] { serve(limiter, idle, false, 1500ms); });
    idleCut = eventually([&] { return idle.wasCut(); });
    EXPECT_TRUE(idleCut);
    EXPECT_FALSE(kept.wasCut());
    idleCut = true;
    keptThread.join();
    idleThread.join();
}

TEST(ConnectionLimiterTest, AtTheCapANewConnectionCutsTheOneThatHasSentPartOfAHeadTheLongest) {
    ConnectionLimiter limiter({2, 1, 10s}, [] {});
    SocketPair oldest;
    SocketPair younger;
    SocketPair newest;
    oldest.send("GET / HTTP/1.1\r\n");
    younger.send("GET / HTTP/1.1\r\n");
    std::thread first([&] { serve(limiter, oldest, false, 1s); });
    EXPECT_TRUE(eventually([&] { return limiter.connectionCount() == 1; }));
    std::thread second([&] { serve(limiter, younger, false, 1s); });
    EXPECT_TRUE(eventually([&] { return limiter.connectionCount() == 2; }));
    std::thread third([&] { serve(limiter, newest, false, 100ms); });
    EXPECT_TRUE(eventually([&] { return oldest.wasCut(); }));
    EXPECT_FALSE(younger.wasCut());
    EXPECT_FALSE(newest.wasCut());
    first.join();
    second.join();
    third.join();
}

// At the cap, connections whose requests had arrived were cut and the spare workers' connections
// closed: 13 to 24 of a hundred events sent at once had no answer. A connection whose request has
// arrived, or whose client has not spoken yet, is never cut to make room: the new one is refused,
// to be answered. A kept-open connection that has received nothing since its last answer is cut.
TEST(ConnectionLimiterTest, AtTheCapOnlyASlowHeadOrAnIdleKeptOpenConnectionIsCutToMakeRoom) {
    struct Case {
        const char* name;
        std::string sent;
        std::function<void(ConnectionLimiter&)> served;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"a whole head", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", [](ConnectionLimiter&) {}, false},
        {"a new client that has not spoken", "", [](ConnectionLimiter&) {}, false},
        {"an arrived request", "", [](ConnectionLimiter& limiter) { limiter.requestArrived(); }, false},
        {"a body on its way", "{", [](ConnectionLimiter& limiter) { limiter.receiveBody(); }, false},
        {"part of a head", "GET / HTTP/1.1\r\n", [](ConnectionLimiter&) {}, true},
        {"an idle kept-open connection", "", [](ConnectionLimiter& limiter) { limiter.awaitNextRequest(); },
         true},
    };
    for (const auto& [name, sent, served, cut] : cases) {
        ConnectionLimiter limiter({1, 1, 10s}, [] {});
        SocketPair first;
        SocketPair second;
        first.send(sent);
        std::atomic<bool> ready = false;
        std::atomic<bool> done = false;
        std::thread firstThread([&] {
            ASSERT_TRUE(limiter.admit(::dup(first.ends[0])));
            served(limiter);
            ready = true;
            eventually([&] { return done.load(); });
            limiter.release();
        });
        EXPECT_TRUE(eventually([&] { return ready.load(); })) << name;
        bool admitted = false;
        std::thread secondThread([&] {
            const int watched = ::dup(second.ends[0]);
            admitted = limiter.admit(watched);
            if (admitted) {
                limiter.release();
            } else {
                limiter.turnAway(watched);
            }
        });
        secondThread.join();
        EXPECT_EQ(admitted, cut) << name;
        EXPECT_EQ(first.wasCut(), cut) << name;
        done = true;
        firstThread.join();
    }
}

// A connection cut to make room or by the deadline may hold a request that arrived just before:
// the library still read it and it was applied, its answer lost. Nothing the library reads from a
// connection once it was cut or refused is served.
TEST(ConnectionLimiterTest, AConnectionServesNothingOnceItWasCutOrRefused) {
    struct Case {
        const char* name;
        ConnectionLimiter::Limits limits;
        std::function<void(ConnectionLimiter&, SocketPair&)> meanwhile;
        bool serves;
    };
    const std::vector<Case> cases = {
        {"admitted", {1, 1, 10s}, [](ConnectionLimiter&, SocketPair&) {}, true},
        {"cut by the deadline",
         {1, 1, 100ms},
         [](ConnectionLimiter&, SocketPair& pair) { eventually([&] { return pair.wasCut(); }); },
         false},
        {"cut to make room",
         {1, 1, 10s},
         [](ConnectionLimiter& limiter, SocketPair&) {
             limiter.awaitNextRequest();
             SocketPair newcomer;
             std::thread([&] {
                 if (limiter.admit(::dup(newcomer.ends[0]))) {
                     limiter.release();
                 }
             }).join();
         },
         false},
        {"cut by its worker",
         {1, 1, 10s},
         [](ConnectionLimiter& limiter, SocketPair&) { limiter.cutCurrent(); },
         false},
    };
    for (const auto& [name, limits, meanwhile, serves] : cases) {
        ConnectionLimiter limiter(limits, [] {});
        SocketPair pair;
        bool served = !serves;
        std::thread([&] {
            ASSERT_TRUE(limiter.admit(::dup(pair.ends[0])));
            meanwhile(limiter, pair);
            served = limiter.servesCurrent();
            limiter.release();
        }).join();
        EXPECT_EQ(served, serves) << name;
    }
    ConnectionLimiter full({0, 0, 10s}, [] {});
    SocketPair refused;
    const int watched = ::dup(refused.ends[0]);
    EXPECT_FALSE(full.admit(watched));
    EXPECT_FALSE(full.servesCurrent());
    full.turnAway(watched);
    EXPECT_FALSE(full.admit(-1));
    EXPECT_FALSE(full.servesCurrent());
}

TEST(ConnectionLimiterTest, UpdateStreamsHaveACapOfTheirOwn) {
    ConnectionLimiter limiter({8, 1, 10s}, [] {});
    SocketPair one;
    SocketPair two;
    bool firstBegan = false;
    bool secondBegan = true;
    std::atomic<bool> secondTried = false;
    std::thread first([&] {
        EXPECT_TRUE(limiter.admit(::dup(one.ends[0])));
        firstBegan = limiter.beginStream();
        eventually([&] { return secondTried.load(); });
        limiter.endStream();
        limiter.release();
    });
    EXPECT_TRUE(eventually([&] { return limiter.streamCount() == 1; }));
    std::thread second([&] {
        EXPECT_TRUE(limiter.admit(::dup(two.ends[0])));
        secondBegan = limiter.beginStream();
        limiter.release();
    });
    second.join();
    secondTried = true;
    first.join();
    EXPECT_TRUE(firstBegan);
    EXPECT_FALSE(secondBegan);
    EXPECT_EQ(limiter.streamCount(), 0u);
}

// Admits the pair's socket as an update stream on a thread of its own until it is told to end.
class StreamThread {
public:
    StreamThread(ConnectionLimiter& limiter, SocketPair& pair)
        : thread_([&limiter, &pair, this] {
              EXPECT_TRUE(limiter.admit(::dup(pair.ends[0])));
              began = limiter.beginStream();
              tried = true;
              eventually([this] { return ending.load(); });
              limiter.endStream();
              limiter.release();
          }) {}
    ~StreamThread() {
        ending = true;
        thread_.join();
    }

    std::atomic<bool> began = false;
    std::atomic<bool> tried = false;
    std::atomic<bool> ending = false;

private:
    std::thread thread_;
};

// A page that reloads leaves its update stream behind: the stream's slot stayed taken until the
// stream next wrote, 15 s later, and a page that reloaded often found no slot.
TEST(ConnectionLimiterTest, AStreamWhoseClientWentAwayIsEndedByTheSweep) {
    std::atomic<int> wakeups = 0;
    ConnectionLimiter limiter({8, 1, 100ms}, [&] { ++wakeups; });
    SocketPair left;
    const StreamThread stream(limiter, left);
    EXPECT_TRUE(eventually([&] { return stream.tried.load(); }));
    EXPECT_TRUE(stream.began);
    left.leave();
    EXPECT_TRUE(eventually([&] { return limiter.streamCount() == 0; }));
    EXPECT_EQ(wakeups, 1);
}

// After a stream's write failed, the server cut its connection (the stream's answer asks to close
// it) before the stream's end was told: the slot stayed taken, and once as many streams had ended
// so as there are slots, every new one was refused until a restart. Each slot now comes back
// however its stream ends.
TEST(ConnectionLimiterTest, AStreamGivesItsSlotBackHoweverItEnds) {
    struct Ending {
        const char* name;
        std::function<void(ConnectionLimiter&)> end;
    };
    const std::vector<Ending> endings = {
        {"cut after a failed write, then told",
         [](ConnectionLimiter& limiter) {
             limiter.cutCurrent();
             limiter.endStream();
         }},
        {"told", [](ConnectionLimiter& limiter) { limiter.endStream(); }},
        {"released untold", [](ConnectionLimiter&) {}},
    };
    constexpr std::size_t slots = 2;
    for (const auto& [name, end] : endings) {
        ConnectionLimiter limiter({8, slots, 10s}, [] {});
        for (std::size_t stream = 0; stream < 3 * slots; ++stream) {
            SocketPair pair;
            bool began = false;
            std::thread served([&] {
                ASSERT_TRUE(limiter.admit(::dup(pair.ends[0])));
                began = limiter.beginStream();
                end(limiter);
                limiter.release();
            });
            served.join();
            EXPECT_TRUE(began) << name << ", stream " << stream;
        }
        EXPECT_EQ(limiter.streamCount(), 0u) << name;
    }
}

TEST(ConnectionLimiterTest, ANewStreamAtTheCapEndsOneWhoseClientWentAway) {
    std::atomic<int> wakeups = 0;
    ConnectionLimiter limiter({8, 1, 10s}, [&] { ++wakeups; });
    SocketPair left;
    SocketPair kept;
    SocketPair refused;
    {
        const StreamThread first(limiter, left);
        EXPECT_TRUE(eventually([&] { return first.tried.load(); }));
        left.leave();
        const StreamThread second(limiter, kept);
        EXPECT_TRUE(eventually([&] { return second.tried.load(); }));
        const StreamThread third(limiter, refused);
        EXPECT_TRUE(eventually([&] { return third.tried.load(); }));
        EXPECT_TRUE(first.began);
        EXPECT_TRUE(second.began);
        EXPECT_FALSE(third.began);
        EXPECT_EQ(limiter.streamCount(), 1u);
    }
    EXPECT_EQ(wakeups, 1);
    EXPECT_EQ(limiter.streamCount(), 0u);
}

}  // namespace
