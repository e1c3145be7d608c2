/*
 * Tests canOpenURL. Only web, mail and store addresses are reported openable, and the scheme is
 * matched regardless of case. Every check, whether answered true or false, is recorded in order in
 * queries(), which clearQueries empties first.
 */
#include "platform/services/ExternalApplications.h"

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

namespace {

using platform::ExternalApplications;

using ExternalApplicationsTest = FreshInstallation;

TEST_F(ExternalApplicationsTest, OnlyTheBrowserMailAndTheStoreOpenAddresses) {
    ExternalApplications::clearQueries();
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://www.facebook.com/kelvaro", true},
        {"HTTP://kelvaro.app", true},
        {"mailto:support@kelvaro.app", true},
        {"itms-apps://itunes.example/app", true},
        {"fb://profile/123456", false},
        {"twitter://user?screen_name=kelvaro", false},
        {"kelvaro://demoworkoutnew", false},
        {"no scheme at all", false},
        {"", false},
    };
    for (const auto& [address, answer] : cases) {
        EXPECT_EQ(ExternalApplications::canOpenURL(address), answer) << address;
    }
    const auto queries = ExternalApplications::queries();
    ASSERT_EQ(queries.size(), cases.size());
    // The fifth case, the first refused one, is recorded with its answer false.
    EXPECT_EQ(queries[4].address, "fb://profile/123456");
    EXPECT_FALSE(queries[4].answer);
}

}  // namespace
