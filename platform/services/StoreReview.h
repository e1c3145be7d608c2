#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace platform {

struct StoreReviewRecord {
    enum class Kind { ReviewRequested, StorePageOpened };
    Kind kind;
    // The store address opened; empty for a review request.
    std::string address;
    Date date;
};

// The store's review prompt and product pages. There is no store here: every request and every
// opened address is recorded, in order, for the page to show. Safe to use from any thread.
class StoreReview {
public:
    static void requestReview();
    static void openStorePage(const std::string& address);
    static std::vector<StoreReviewRecord> records();
    static void clearRecords();
};

}  // namespace platform
