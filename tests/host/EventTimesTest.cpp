/*
 * Checks EventTimes, which records how long named events took and reports their count, median,
 * 95th percentile and the latest events it keeps, each with a sequence number.
 */
#include "host/EventTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using std::chrono::milliseconds;

// With no events, count and median are 0. Worked example: twenty events of 1 to 20 ms give a
// median of 10 and a p95 of 19, and the first event kept carries sequence 1.
TEST(EventTimesTest, TellsTheMedianAndThe95thPercentileOfTheEventsKept) {
    EventTimes times;
    EXPECT_EQ(times.state()["count"], 0);
    EXPECT_EQ(times.state()["median"], 0.0);
    for (int milliseconds = 1; milliseconds <= 20; ++milliseconds) {
        times.record("tap", std::chrono::milliseconds(milliseconds));
    }
    const auto state = times.state();
    EXPECT_EQ(state["count"], 20);
    EXPECT_EQ(state["median"], 10.0);
    EXPECT_EQ(state["p95"], 19.0);
    EXPECT_EQ(state["latest"][0], (nlohmann::json{{"sequence", 1}, {"type", "tap"}, {"milliseconds", 1.0}}));
}

// Worked example: kept+5 events are recorded, the first five at 1000 ms. Those five drop out of
// the list, which starts at sequence 6, yet the count is still kept+5, and the p95 of 2 ms is
// taken only over the events kept.
TEST(EventTimesTest, KeepsOnlyTheLatestEventsButCountsThemAll) {
    EventTimes times;
    const std::size_t recorded = EventTimes::kept + 5;
    for (std::size_t event = 1; event <= recorded; ++event) {
        times.record(event <= 5 ? "slow" : "text", event <= 5 ? milliseconds(1000) : milliseconds(2));
    }
    const auto state = times.state();
    EXPECT_EQ(state["count"], recorded);
    ASSERT_EQ(state["latest"].size(), EventTimes::kept);
    EXPECT_EQ(state["latest"][0]["sequence"], 6);
    EXPECT_EQ(state["latest"].back()["sequence"], recorded);
    EXPECT_EQ(state["p95"], 2.0);
}
