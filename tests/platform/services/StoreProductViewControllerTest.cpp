/*
 * Checks the store product sheet. A load reports its result only after the run loop turns, tapping
 * Done tells the delegate, and a load fails when the network is unreachable or when the store is
 * switched to fail. Each load is also recorded in loads(). Before each test the recorded loads are
 * cleared, the network is marked reachable, and a key window with a plain root and a UI driver is
 * built. TearDown restores reachability because that setting is global.
 */
#include "platform/services/StoreProductViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/services/Reachability.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

namespace {

using platform::StoreProductViewController;

class ClosingDelegate : public platform::StoreProductViewControllerDelegate {
public:
    void productViewControllerDidFinish(StoreProductViewController& controller) override {
        ++finished;
        // The Done test depends on this dismissal to find no screen left presented.
        controller.dismissViewController(true);
    }
    int finished = 0;
};

class StoreProductViewControllerTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        StoreProductViewController::clearLoads();
        platform::Reachability::setReachable(true);
        window_ = platform::Window::create();
        window_->setRootViewController(std::make_shared<platform::ViewController>());
        window_->makeKeyAndVisible();
        driver_ = std::make_unique<platform::UITestDriver>(window_);
    }
    void TearDown() override {
        platform::Reachability::setReachable(true);
        FreshInstallation::TearDown();
    }

    // Presents the sheet at once, as the callers do, and answers the load's result.
    std::optional<bool> presentAndLoad(const std::string& identifier) {
        sheet_ = StoreProductViewController::create();
        sheet_->setDelegate(closer_);
        std::optional<bool> result;
        // The load is started before the sheet is presented, as the callers do.
        sheet_->loadProductWithItemIdentifier(
            identifier, [&result](bool loaded, const std::optional<std::string>& error) {
                result = loaded;
                // An error is present exactly when the load failed.
                EXPECT_EQ(error.has_value(), !loaded);
            });
        window_->rootViewController()->presentViewController(sheet_, true);
        // Checks that the result comes from the run loop, not from inside the call. The optional
        // stays empty if the callback never runs.
        EXPECT_FALSE(result) << "the load completes later";
        platform::RunLoop::main().runUntilIdle();
        return result;
    }

    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::UITestDriver> driver_;
    std::shared_ptr<StoreProductViewController> sheet_;
    std::shared_ptr<ClosingDelegate> closer_ = std::make_shared<ClosingDelegate>();
};

TEST_F(StoreProductViewControllerTest, LoadsTheProductAndDoneTellsTheDelegate) {
    EXPECT_EQ(presentAndLoad("1234567"), true);
    EXPECT_TRUE(driver_->shows("Apps by the maker\n1234567"));
    ASSERT_TRUE(driver_->tapText("Done"));
    EXPECT_EQ(closer_->finished, 1);
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());
}

TEST_F(StoreProductViewControllerTest, ALoadFailsOfflineOrWhenTheStoreIsSwitchedToFail) {
    platform::Reachability::setReachable(false);
    EXPECT_EQ(presentAndLoad("1234567"), false);
    // The first sheet is dismissed without animation before the second is presented.
    sheet_->dismissViewController(false);
    platform::Reachability::setReachable(true);
    StoreProductViewController::setLoadsFail(true);
    EXPECT_EQ(presentAndLoad("1234567"), false);
    EXPECT_TRUE(driver_->shows("Cannot connect to the store"));
    // Both loads are recorded, the offline one included. Entry 1 is the load made while the store
    // was switched to fail.
    ASSERT_EQ(StoreProductViewController::loads().size(), 2u);
    EXPECT_FALSE(StoreProductViewController::loads()[1].loaded);
    EXPECT_EQ(StoreProductViewController::loads()[1].itemIdentifier, "1234567");
}

}  // namespace
