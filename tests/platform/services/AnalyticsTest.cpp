/*
 * Checks that analytics events reach the log file as one JSON object per line, and only while a
 * session runs. The fixture's lines() parses the log line by line, and TearDown ends any open
 * session so the next test starts without one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/Analytics.h"
#include "support/TestEnvironment.h"

namespace {

using platform::Analytics;

class AnalyticsTest : public FreshInstallation {
protected:
    void TearDown() override {
        Analytics::endSession();
        FreshInstallation::TearDown();
    }

    static std::vector<nlohmann::json> lines() {
        std::vector<nlohmann::json> parsed;
        std::ifstream stream(Analytics::logFilePath());
        for (std::string line; std::getline(stream, line);) {
            // A line that is not valid JSON makes parse throw, which fails the test.
            parsed.push_back(nlohmann::json::parse(line));
        }
        return parsed;
    }
};

TEST_F(AnalyticsTest, EventsAreWrittenAsJsonLinesOnlyWhileASessionRuns) {
    Analytics::logEvent("Before");
    Analytics::startSession("velde-key");
    Analytics::setUserID("1234-abcd");
    Analytics::logEvent("Apple Watch", {{"paired", "YES"}});
    Analytics::logEvent("Selected View: \"Quoted\"\n");
    Analytics::endSession();
    Analytics::logEvent("After");

    // Before and After fall outside the session, leaving three lines: the session start, then two
    // events. The user ID set after the start is attached to later events. The quoted name with a
    // newline must survive escaping on a single line, and an event without parameters logs an
    // empty parameters object.
    const auto logged = lines();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0]["type"], "session");
    EXPECT_EQ(logged[0]["application"], "velde-key");
    EXPECT_EQ(logged[1]["type"], "event");
    EXPECT_EQ(logged[1]["name"], "Apple Watch");
    EXPECT_EQ(logged[1]["parameters"]["paired"], "YES");
    EXPECT_EQ(logged[1]["user"], "1234-abcd");
    EXPECT_EQ(logged[1]["time"], 1.5e9);
    EXPECT_EQ(logged[2]["name"], "Selected View: \"Quoted\"\n");
    EXPECT_TRUE(logged[2]["parameters"].empty());
}

}  // namespace
