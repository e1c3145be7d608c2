/*
 * Checks that pushing a screen onto the tab controller's More navigation stack leaves the stored
 * review version equal to the bundle's short version and build number.
 */
#include <gtest/gtest.h>

#include "app/LaunchedApplication.h"
#include "app/TabBarViewController.h"
#include "core/KVReview.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"

namespace {

using ReviewVersionTest = LaunchedApplication;

TEST_F(ReviewVersionTest, AScreenShownInTheMoreListReportsTheVersion) {
    launch();
    const auto info = platform::Bundle::main().infoDictionary();
    // Joins the two with a dot, so short version 2.4 and build 17 give "2.4.17".
    const std::string version = *info.at("CFBundleShortVersionString").stringValue() + "." +
                                *info.at("CFBundleVersion").stringValue();

    delegate_->tabController->moreNavigationController()->pushViewController(
        std::make_shared<platform::ViewController>(), false);
    // Drains queued main-loop work so the push has taken effect before the review is loaded.
    platform::RunLoop::main().runUntilIdle();

    ASSERT_TRUE(KVReview::defaultReview().load());
    EXPECT_EQ(KVReview::defaultReview().version, version);
}

}  // namespace
