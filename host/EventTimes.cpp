/*
 * Records event durations in a deque capped at kept entries, guarded by one mutex. It reports them
 * with nearest-rank percentiles over the kept entries only.
 */
#include "host/EventTimes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) {
        return 0;
    }
    // The rank is ceil(share × n), clamped to 1..n and counted from one. With 3 values the median
    // takes rank 2; with 10 values p95 takes rank 10, the largest.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

void EventTimes::record(std::string type, std::chrono::steady_clock::duration taken) {
    const double milliseconds = std::chrono::duration<double, std::milli>(taken).count();
    std::lock_guard lock(mutex_);
    // count_ goes on counting past kept, so sequence numbers stay unique and "count" covers every
    // event, while only the newest 100 are kept.
    ++count_;
    entries_.push_back({count_, std::move(type), milliseconds});
    if (entries_.size() > kept) {
        entries_.pop_front();
    }
}

nlohmann::json EventTimes::state() const {
    std::lock_guard lock(mutex_);
    nlohmann::json latest = nlohmann::json::array();
    std::vector<double> sorted;
    for (const auto& entry : entries_) {
        latest.push_back(
            {{"sequence", entry.sequence}, {"type", entry.type}, {"milliseconds", entry.milliseconds}});
        sorted.push_back(entry.milliseconds);
    }
    // Only the copy is sorted, so the kept entries stay in arrival order for "latest".
    std::sort(sorted.begin(), sorted.end());
    return {{"count", count_},
            {"median", percentile(sorted, 0.5)},
            {"p95", percentile(sorted, 0.95)},
            {"latest", std::move(latest)}};
}
