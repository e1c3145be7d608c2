/*
 * Checks that StoreReview records review requests and store page openings in the order they were
 * made, each stamped with the clock's time, and that clearing empties the records.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/services/StoreReview.h"
#include "support/TestEnvironment.h"

namespace {

using platform::StoreReview;
using platform::StoreReviewRecord;

using StoreReviewTest = FreshInstallation;

TEST_F(StoreReviewTest, RecordsRequestsAndOpenedPagesInOrder) {
    // The records are static, so they are cleared first; otherwise entries from earlier tests
    // would shift the indices.
    StoreReview::clearRecords();
    StoreReview::requestReview();
    // Advancing the clock by 5 puts the two records 5 seconds apart.
    platform::Clock::advance(5);
    StoreReview::openStorePage("https://store.example/app/kelvaro?mt=8&action=write-review");
    const auto records = StoreReview::records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, StoreReviewRecord::Kind::ReviewRequested);
    EXPECT_EQ(records[1].kind, StoreReviewRecord::Kind::StorePageOpened);
    EXPECT_EQ(records[1].address, "https://store.example/app/kelvaro?mt=8&action=write-review");
    EXPECT_EQ(records[1].date.secondsSince(records[0].date), 5);
    StoreReview::clearRecords();
    EXPECT_TRUE(StoreReview::records().empty());
}

}  // namespace
