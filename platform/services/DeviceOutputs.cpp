/*
 * Keeps a bounded, mutex-guarded queue of outputs numbered by a counter that only grows. record
 * appends and drops the oldest entry past the limit; queries copy the matching entries under the
 * lock, oldest first.
 */
#include "platform/services/DeviceOutputs.h"

#include <deque>
#include <mutex>

#include "platform/foundation/Clock.h"

namespace platform {

namespace {

struct Record {
    std::mutex mutex;
    std::deque<DeviceOutput> outputs;
    // clear does not reset this, so numbers stay unique and since(lastSequence()) returns only
    // outputs recorded afterwards.
    std::uint64_t last = 0;
};

Record& shared() {
    static Record record;
    return record;
}

template <typename Predicate>
std::vector<DeviceOutput> select(Predicate keep) {
    std::lock_guard lock(shared().mutex);
    std::vector<DeviceOutput> selected;
    for (const auto& output : shared().outputs) {
        if (keep(output)) {
            selected.push_back(output);
        }
    }
    return selected;
}

}  // namespace

std::uint64_t DeviceOutputs::record(std::string kind, std::map<std::string, std::string> details) {
    std::lock_guard lock(shared().mutex);
    auto& outputs = shared().outputs;
    outputs.push_back({++shared().last, std::move(kind), Clock::now(), std::move(details)});
    // Each record adds one entry, so at most one is dropped: after 502 records, numbers 3 to 502
    // remain.
    if (outputs.size() > kept) {
        outputs.pop_front();
    }
    return shared().last;
}

std::vector<DeviceOutput> DeviceOutputs::since(std::uint64_t sequence) {
    return select([sequence](const DeviceOutput& output) { return output.sequence > sequence; });
}

std::vector<DeviceOutput> DeviceOutputs::ofKind(const std::string& kind) {
    return select([&kind](const DeviceOutput& output) { return output.kind == kind; });
}

std::uint64_t DeviceOutputs::lastSequence() {
    std::lock_guard lock(shared().mutex);
    return shared().last;
}

void DeviceOutputs::clear() {
    std::lock_guard lock(shared().mutex);
    shared().outputs.clear();
}

}  // namespace platform
