#pragma once

#include <mutex>
#include <vector>

namespace platform {

// Records kept in order for the developer panel and tests. Safe to use from any thread.
template <typename Record>
class RecordList {
public:
    void add(Record record) {
        std::lock_guard lock(mutex_);
        records_.push_back(std::move(record));
    }
    std::vector<Record> all() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

}  // namespace platform
