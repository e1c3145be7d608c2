/*
 * Tests KVReview, the shared defaultReview object that counts user events and, at a per-event
 * threshold, shows a StyledAlert asking for a store review. The fixture resets the counters,
 * version, blocking flag and store records, and puts a window on screen. It then drives the alert
 * through UITestDriver and runs the main run loop to idle after each step. Because logEvent reads
 * the archive at reviewPath before counting, tests that change counters in memory must call save()
 * for the change to take effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/KVConstants.h"
#include "core/KVReview.h"
#include "platform/components/StyledAlert.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Device.h"
#include "platform/services/KeyedArchive.h"
#include "platform/services/StoreReview.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

namespace {

// Walks the snapshot JSON tree depth first and answers true at the first ImageView that has an
// image.
bool showsPicture(const nlohmann::json& node) {
    if (node.value("type", "") == "ImageView" && node.contains("image")) {
        return true;
    }
    const auto children = node.value("children", nlohmann::json::array());
    return std::any_of(children.begin(), children.end(), showsPicture);
}

class KVReviewTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        // defaultReview is shared by every test, so its counters, version and flag must be reset
        // here or one test's events would leak into the next.
        review().counterForEventTypeUserCreatedWorkout = 0;
        review().counterForEventTypeUserOpenedExerciseDetail = 0;
        review().counterForEventTypeUserStoppedWorkoutTimer = 0;
        review().version.reset();
        review().willBlockAlertMessages = false;
        platform::StoreReview::clearRecords();
        window_ = platform::Window::create();
        window_->setRootViewController(std::make_shared<platform::ViewController>());
        window_->makeKeyAndVisible();
        // The run loop drains before the driver is made, so the window is already visible when the
        // driver reads it.
        platform::RunLoop::main().runUntilIdle();
        driver_ = std::make_unique<platform::UITestDriver>(window_);
    }

    static KVReview& review() { return KVReview::defaultReview(); }
    static std::string storePage() { return KVConstants::sharedInstance().appStoreURL(); }

    // The subtitle of the review alert on screen, or empty.
    std::string shownAlert() const {
        // Any top controller that is not a StyledAlert counts as no alert.
        const auto alert = std::dynamic_pointer_cast<platform::StyledAlert>(window_->topViewController());
        return alert ? alert->subtitle() : "";
    }

    // Logs the events one by one and answers after which ones the alert appeared.
    std::vector<int> alertsDuring(std::int64_t eventType, int events) {
        std::vector<int> shownAt;
        for (int event = 1; event <= events; ++event) {
            review().logEvent(eventType);
            // The alert is checked only after the run loop drains, so one shown later in the same
            // pass is still seen.
            platform::RunLoop::main().runUntilIdle();
            if (!shownAlert().empty()) {
                shownAt.push_back(event);
                // Tapping Cancel dismisses the alert, so a later alert could show and be counted.
                driver_->tapText("Cancel");
                platform::RunLoop::main().runUntilIdle();
            }
        }
        return shownAt;
    }

    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::UITestDriver> driver_;
};

TEST_F(KVReviewTest, EachKindOfEventAsksExactlyAtItsThreshold) {
    // Thresholds are 2 created workouts, 20 opened exercise details and 10 stopped timers. Each
    // kind alerts exactly once, at its threshold, and not on later events.
    EXPECT_THAT(alertsDuring(KVReview::KVEventTypeUserCreatedWorkout, 5), testing::ElementsAre(2));
    EXPECT_THAT(alertsDuring(KVReview::KVEventTypeUserOpenedExerciseDetail, 25), testing::ElementsAre(20));
    EXPECT_THAT(alertsDuring(KVReview::KVEventTypeUserStoppedWorkoutTimer, 12), testing::ElementsAre(10));
    EXPECT_THAT(alertsDuring(KVReview::KVEventTypeAppUpdated, 12), testing::ElementsAre());
    // Type 2 is "unknown" to getEventStringwithEvent and never alerts. App updates never alert
    // either.
    EXPECT_THAT(alertsDuring(2, 30), testing::ElementsAre());
    // The counters keep counting past their thresholds: 5, 25 and 12 are the full numbers of
    // events logged above.
    EXPECT_EQ(review().counterForEventTypeUserCreatedWorkout, 5);
    EXPECT_EQ(review().counterForEventTypeUserOpenedExerciseDetail, 25);
    EXPECT_EQ(review().counterForEventTypeUserStoppedWorkoutTimer, 12);
}

TEST_F(KVReviewTest, TheAlertExplainsItselfAndOkOpensTheReviewPageASecondLater) {
    review().logEvent(KVReview::KVEventTypeUserCreatedWorkout);
    review().logEvent(KVReview::KVEventTypeUserCreatedWorkout);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(shownAlert(),
              "It's really easy to create new workouts, right?\n\nPlease take a moment and write a review. "
              "Thanks!");
    EXPECT_TRUE(driver_->shows("___"));
    const auto alert = driver_->findType("StyledAlert");
    ASSERT_EQ(alert.size(), 1u);
    EXPECT_TRUE(showsPicture(alert[0])) << "the badge's thumbs-up";

    ASSERT_TRUE(driver_->tapText("OK"));
    // Tapping OK does not open the page at once; it opens only after the clock moves on by a
    // second.
    EXPECT_TRUE(platform::StoreReview::records().empty());
    platform::Clock::advance(1.0);
    platform::RunLoop::main().runUntilIdle();
    const auto records = platform::StoreReview::records();
    ASSERT_EQ(records.size(), 1u);
    // On the default device, the store address gains the query that opens the write-review page.
    EXPECT_EQ(records[0].address, storePage() + "?mt=8&action=write-review");
}

TEST_F(KVReviewTest, BeforeSystemVersion10Point3TheStorePageIsOpenedAsItIs) {
    // Lexically "9.3.5" sorts after "10.3", so this case fails unless the system versions are
    // compared as numbers.
    for (const char* version : {"10.2", "9.3.5"}) {
        platform::Device device = platform::Device::phone();
        device.systemVersion = version;
        platform::Device::setCurrent(device);
        review().counterForEventTypeUserOpenedExerciseDetail = 0;
        // Saved as well as reset, because logEvent reads the archived counter and would otherwise
        // count on from the previous round.
        review().save();
        // The first 19 events stay below the threshold. The 20th is logged separately so that its
        // alert remains open for OK.
        alertsDuring(KVReview::KVEventTypeUserOpenedExerciseDetail, 19);
        review().logEvent(KVReview::KVEventTypeUserOpenedExerciseDetail);
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(driver_->tapText("OK")) << version;
        platform::Clock::advance(1.0);
        platform::RunLoop::main().runUntilIdle();
    }
    const auto records = platform::StoreReview::records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].address, storePage());
    EXPECT_EQ(records[1].address, storePage());
}

TEST_F(KVReviewTest, TheArchiveInDocumentsWinsOverTheValuesInMemory) {
    review().logEvent(KVReview::KVEventTypeUserOpenedExerciseDetail);
    std::ifstream stream(KVReview::reviewPath(), std::ios::binary);
    const platform::Data bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const auto archived = platform::KeyedArchive::unarchiveObjectWithData(bytes);
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->className, "KVReview");
    // After one logged event, the archive already holds that event's counter of 1 and the other
    // counters at 0.
    EXPECT_EQ(archived->values.at("counterForEventTypeUserOpenedExerciseDetail").integerValue(), 1);
    EXPECT_EQ(archived->values.at("counterForEventTypeUserCreatedWorkout").integerValue(), 0);
    EXPECT_FALSE(archived->values.at("willBlockAlertMessages").boolValue());

    review().counterForEventTypeUserOpenedExerciseDetail = 40;
    review().logEvent(KVReview::KVEventTypeUserOpenedExerciseDetail);
    // The 40 set in memory is discarded: logEvent reads the archived 1 and counts it up to 2.
    EXPECT_EQ(review().counterForEventTypeUserOpenedExerciseDetail, 2);

    review().willBlockAlertMessages = true;
    review().counterForEventTypeUserCreatedWorkout = 1;
    review().save();
    // The saved counter of 1 plus this event reaches the threshold of 2. Still no alert appears,
    // because the saved blocking flag is true.
    EXPECT_THAT(alertsDuring(KVReview::KVEventTypeUserCreatedWorkout, 1), testing::ElementsAre());
    EXPECT_EQ(review().counterForEventTypeUserCreatedWorkout, 2);
}

TEST_F(KVReviewTest, AChangedVersionCountsAsAnUpdate) {
    review().logVersion("1.0.7");
    EXPECT_EQ(review().version, "1.0.7");
    review().version = "stale";
    // Logging the same version again restores it over the stale value in memory.
    review().logVersion("1.0.7");
    EXPECT_EQ(review().version, "1.0.7");
    review().logVersion("1.1.8");
    EXPECT_EQ(review().version, "1.1.8");
    // A version change adds nothing to the workout counter and shows no alert.
    EXPECT_EQ(review().counterForEventTypeUserCreatedWorkout, 0);
    EXPECT_TRUE(shownAlert().empty());
}

TEST_F(KVReviewTest, VersionTextsAndModelNames) {
    EXPECT_EQ(KVReview::versionWithBuildNumer(false), "1.0");
    // With the build number, the version gains a non-empty build in parentheses.
    EXPECT_THAT(KVReview::versionWithBuildNumer(true), testing::MatchesRegex("1\\.0 \\(.+\\)"));
    const std::pair<const char*, const char*> models[] = {
        {"iPhone9,3", "iPhone 7"},    {"iPad2,3", "iPad 2 + 3G"},   {"iPad4,1", "iPad Air"},
        {"iPad5,2", "iPad mini 4"},   {"iPad6,7", "iPad Pro 12.9"}, {"iPad7,1", "iPad Pro 12.9"},
        {"iPad7,4", "iPad Pro 10.5"}, {"iPhone10,6", "iPhone X"},   {"iPhone10,1", "iPhone 8"},
        {"iPhone11,2", "iPhone11,2"}};
    for (const auto& [identifier, name] : models) {
        EXPECT_EQ(KVReview::modelNameForIdentifier(identifier), name) << identifier;
    }
    EXPECT_FALSE(KVReview::machine().empty());
    EXPECT_EQ(KVReview::getEventStringwithEvent(3), "KVEventTypeUserStoppedWorkoutTimer");
    EXPECT_EQ(KVReview::getEventStringwithEvent(2), "unknown");
}

}  // namespace
