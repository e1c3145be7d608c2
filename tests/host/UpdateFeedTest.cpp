/*
 * Tests UpdateFeed's version counter and its waiting. record raises the version only when the
 * recorded text differs from the last one. awaitChange returns once the version passes the one
 * given, the feed is closed, or its wait times out, and it answers the current version in each
 * case. wakeWaiters ends a wait early without a new version.
 */
#include "host/UpdateFeed.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;

TEST(UpdateFeedTest, ANewVersionOnlyWhenTheTreeDiffers) {
    UpdateFeed feed;
    EXPECT_EQ(feed.version(), 0u);
    const auto first = feed.record(R"({"id":1})");
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(feed.record(R"({"id":1})"), first);
    EXPECT_EQ(feed.record(R"({"id":2})"), first + 1);
    // Returning to an earlier tree still counts as a change: texts 1, 1, 2, 1 give versions 1, 1,
    // 2, 3.
    EXPECT_EQ(feed.record(R"({"id":1})"), first + 2);
}

TEST(UpdateFeedTest, AWaitingStreamWakesOnANewVersionOrWhenClosed) {
    UpdateFeed feed;
    feed.record("a");
    EXPECT_EQ(feed.awaitChange(0, 10s), 1u);
    // Already at version 1, the wait runs its 20 ms out and answers the unchanged version.
    EXPECT_EQ(feed.awaitChange(1, 20ms), 1u);

    auto changed = std::async(std::launch::async, [&] { return feed.awaitChange(1, 10s); });
    feed.record("b");
    EXPECT_EQ(changed.get(), 2u);

    auto closed = std::async(std::launch::async, [&] { return feed.awaitChange(2, 10s); });
    feed.close();
    EXPECT_EQ(closed.get(), 2u);
    EXPECT_TRUE(feed.isClosed());
}

TEST(UpdateFeedTest, WakingTheWaitersEndsTheirWaitWithoutANewVersion) {
    UpdateFeed feed;
    feed.record("a");
    auto woken = std::async(std::launch::async, [&] { return feed.awaitChange(1, 10min); });
    // The wake is repeated until the waiter returns, since the other thread may not yet be waiting
    // when the first wake is sent.
    while (woken.wait_for(1ms) != std::future_status::ready) {
        feed.wakeWaiters();
    }
    EXPECT_EQ(woken.get(), 1u);
    EXPECT_FALSE(feed.isClosed());
}
