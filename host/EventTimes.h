#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

// How long each event took from its arrival to its tree being ready, for the developer panel:
// the latest events in order and the median and 95th percentile of them. Safe to use from any
// thread.
class EventTimes {
public:
    static constexpr std::size_t kept = 100;

    void record(std::string type, std::chrono::steady_clock::duration taken);
    // {"count": events since start, "median", "p95": milliseconds over the kept ones,
    //  "latest": [{"sequence", "type", "milliseconds"}] oldest first}
    nlohmann::json state() const;

private:
    struct Entry {
        std::uint64_t sequence;
        std::string type;
        double milliseconds;
    };

    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::uint64_t count_ = 0;
};
