#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace platform {

// Values kept by key while their sizes in bytes, as the caller counts them, add up to at most a
// capacity; past it the least recently used go first. The most recently inserted value is kept
// even when it alone is larger, so that whoever inserted it finds it. Values are copied out, so
// a value that shares its contents stays whole in its holder after it leaves the cache. Safe to
// use from several threads.
template <typename Key, typename Value>
class LeastRecentlyUsedCache {
public:
    explicit LeastRecentlyUsedCache(std::size_t byteCapacity) : byteCapacity_(byteCapacity) {}

    // Keeps the value under key as the most recently used, in place of any value kept under it.
    void insert(const Key& key, Value value, std::size_t bytes) {
        std::lock_guard lock(mutex_);
        forget(key);
        order_.push_front(Entry{key, std::move(value), bytes});
        entries_.emplace(key, order_.begin());
        bytes_ += bytes;
        while (bytes_ > byteCapacity_ && order_.size() > 1)
            forget(order_.back().key);
    }

    // The value kept under key, which becomes the most recently used.
    std::optional<Value> find(const Key& key) {
        std::lock_guard lock(mutex_);
        const auto found = entries_.find(key);
        if (found == entries_.end())
            return std::nullopt;
        order_.splice(order_.begin(), order_, found->second);
        return found->second->value;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        order_.clear();
        bytes_ = 0;
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t bytes;
    };

    void forget(const Key& key) {
        const auto found = entries_.find(key);
        if (found == entries_.end())
            return;
        const auto entry = found->second;
        bytes_ -= entry->bytes;
        entries_.erase(found);
        order_.erase(entry);
    }

    const std::size_t byteCapacity_;
    std::mutex mutex_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator> entries_;
    std::size_t bytes_ = 0;
};

}  // namespace platform
