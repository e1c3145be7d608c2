/*
 * Keeps a version counter under one mutex: record bumps it when the tree and output number hash
 * differently from the last recorded pair, and awaitChange blocks on the condition variable until
 * the version moves, wakeWaiters bumps the wakeup count, the feed closes or the timeout passes.
 * Notifying happens after the lock is released, and subscriber counting shares the same lock.
 */
#include "host/UpdateFeed.h"

#include <functional>

std::uint64_t UpdateFeed::record(const std::string& tree, std::uint64_t lastOutput) {
    const std::size_t digest = std::hash<std::string>{}(tree) ^ (std::hash<std::uint64_t>{}(lastOutput)*31);
    std::uint64_t current = 0;
    {
        std::lock_guard lock(mutex_);
        // version_ 0 means nothing was recorded yet, so the first tree gets version 1 even when
        // its digest equals the initial 0.
        if (version_ != 0 && digest == digest_) {
            return version_;
        }
        digest_ = digest;
        current = ++version_;
    }
    changed_.notify_all();
    return current;
}

std::uint64_t UpdateFeed::version() const {
    std::lock_guard lock(mutex_);
    return version_;
}

std::uint64_t UpdateFeed::awaitChange(std::uint64_t known, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const std::uint64_t wakeups = wakeups_;
    changed_.wait_for(lock, timeout, [&] { return closed_ || version_ != known || wakeups_ != wakeups; });
    return version_;
}

void UpdateFeed::wakeWaiters() {
    {
        std::lock_guard lock(mutex_);
        ++wakeups_;
    }
    changed_.notify_all();
}

void UpdateFeed::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool UpdateFeed::isClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void UpdateFeed::addSubscriber() {
    std::lock_guard lock(mutex_);
    ++subscribers_;
}

void UpdateFeed::removeSubscriber() {
    std::lock_guard lock(mutex_);
    --subscribers_;
}

int UpdateFeed::subscriberCount() const {
    std::lock_guard lock(mutex_);
    return subscribers_;
}
