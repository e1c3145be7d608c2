/*
 * Appends every request and opened address, with the time from Clock::now, to one static list
 * behind a mutex. records returns a copy made under the lock, so a reader never sees it change.
 */
#include "platform/services/StoreReview.h"

#include <mutex>

#include "platform/foundation/Clock.h"

namespace platform {

namespace {

struct Records {
    std::mutex mutex;
    std::vector<StoreReviewRecord> list;
};

Records& shared() {
    static Records records;
    return records;
}

void record(StoreReviewRecord::Kind kind, const std::string& address) {
    std::lock_guard lock(shared().mutex);
    shared().list.push_back({kind, address, Clock::now()});
}

}  // namespace

void StoreReview::requestReview() {
    // A review request has no address, so it is stored as empty.
    record(StoreReviewRecord::Kind::ReviewRequested, "");
}

void StoreReview::openStorePage(const std::string& address) {
    record(StoreReviewRecord::Kind::StorePageOpened, address);
}

std::vector<StoreReviewRecord> StoreReview::records() {
    std::lock_guard lock(shared().mutex);
    return shared().list;
}

void StoreReview::clearRecords() {
    std::lock_guard lock(shared().mutex);
    shared().list.clear();
}

}  // namespace platform
