#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// Numbers the versions of what the page shows: the view tree and the device outputs (a new number
// whenever a tree taken differs from the one before, or the device played or showed something
// since) and lets update streams wait for a newer one.
class UpdateFeed {
public:
    // The version of this tree (its JSON text) with the last device output's number; wakes the
    // waiting streams when it is new.
    std::uint64_t record(const std::string& tree, std::uint64_t lastOutput = 0);
    std::uint64_t version() const;
    // Waits until the version differs from known, the timeout passes, the waiters are woken or
    // the feed closes, and answers the version then.
    std::uint64_t awaitChange(std::uint64_t known, std::chrono::milliseconds timeout);
    void wakeWaiters();

    void close();
    bool isClosed() const;

    void addSubscriber();
    void removeSubscriber();
    int subscriberCount() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t version_ = 0;
    std::size_t digest_ = 0;
    std::uint64_t wakeups_ = 0;
    bool closed_ = false;
    int subscribers_ = 0;
};
