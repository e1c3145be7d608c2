/*
 * Gives the phone's SQLite connections a busy handler and keeps the count of their lock waits that
 * the watch's queue blocks on. busyHandler times a wait from its first try. It gives up at once
 * when LockWaitPerAction reports the action spent, and otherwise sleeps in growing pauses until
 * the limit passes. Inside a Call, a retry raises the shared count, and the outermost Call's end
 * lowers it again and wakes waitWhilePhoneWaits.
 */
#include "core/PhoneWritesFirst.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/LockWaitPerAction.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pauses between two tries of sqlite3_busy_timeout.
constexpr std::array<int, 12> kPauseMilliseconds = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

struct Waits {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};

// Never destroyed: a worker may still wait on it while the process exits.
Waits& waits() {
    static Waits& instance = *new Waits;
    return instance;
}

std::atomic<std::uint64_t> begunWaitsOnAnyThread{0};
thread_local std::uint64_t begunWaits = 0;
// How many Calls are nested on this thread; only the outermost one's end closes a noted wait.
thread_local int callDepth = 0;
thread_local bool waitNoted = false;
thread_local Clock::time_point waitStart;

void noteWait() {
    // Outside any Call nothing is counted, and within one Call a wait is counted only once,
    // however many retries it takes.
    if (callDepth == 0 || waitNoted) {
        return;
    }
    waitNoted = true;
    std::lock_guard lock(waits().mutex);
    ++waits().count;
}

void endWait() {
    if (!waitNoted) {
        return;
    }
    waitNoted = false;
    {
        std::lock_guard lock(waits().mutex);
        --waits().count;
    }
    waits().ended.notify_all();
}

}  // namespace

int PhoneWritesFirst::busyHandler(void* milliseconds, int count) {
    const Clock::duration limit = std::chrono::milliseconds(reinterpret_cast<std::intptr_t>(milliseconds));
    const Clock::time_point now = Clock::now();
    // Try zero begins a new wait; a spent action returns 0 at once, so SQLite reports the lock as
    // busy.
    if (count == 0) {
        if (LockWaitPerAction::isSpent()) {
            return 0;
        }
        waitStart = now;
        ++begunWaits;
        ++begunWaitsOnAnyThread;
    }
    const Clock::duration waited = now - waitStart;
    // When the limit has passed, the wait is recorded as run out, so later waits of the same
    // action give up at once.
    if (waited >= limit) {
        LockWaitPerAction::ranOut();
        return 0;
    }
    noteWait();
    // The pause steps along the table and then stays at its last entry: try 3 sleeps 10 ms, and
    // try 20 sleeps 100 ms.
    const std::size_t pause =
        std::min<std::size_t>(static_cast<std::size_t>(count), kPauseMilliseconds.size() - 1);
    // Rounded up, so the last sleep still reaches the limit: with 1000 ms allowed and 995.4 ms
    // waited, 5 ms are left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - waited).count();
    // Through SQLite's own sleep, as its busy timeout does, so its file system layer sees the pause.
    sqlite3_sleep(static_cast<int>(std::min<std::int64_t>(kPauseMilliseconds[pause], left)));
    return 1;
}

void PhoneWritesFirst::waitWhilePhoneWaits() {
    std::unique_lock lock(waits().mutex);
    waits().ended.wait(lock, [] { return waits().count == 0; });
}

std::uint64_t PhoneWritesFirst::waitsBegun() {
    return begunWaits;
}

std::uint64_t PhoneWritesFirst::waitsBegunOnAnyThread() {
    return begunWaitsOnAnyThread;
}

PhoneWritesFirst::Call::Call() {
    ++callDepth;
}

PhoneWritesFirst::Call::~Call() {
    // Only when the outermost Call ends does a noted wait leave the shared count.
    if (--callDepth == 0) {
        endWait();
    }
}
