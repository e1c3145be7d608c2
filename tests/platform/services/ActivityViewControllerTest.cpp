/*
 * Tests the share sheet: which activities it lists for a set of items once exclusions apply, what
 * choosing or cancelling reports through the completion handler, and what is written to the
 * shared-items outbox. The fixture's presentSheet builds a controller and installs a handler that
 * appends each callback to outcomes_. It then presents the sheet over the window's root controller
 * and drains the main run loop, so driver_ can find and tap the sheet's buttons. Tests then read
 * outcomes_ and SharedItemsOutbox::shares() to see what a tap or a direct performActivity call
 * did.
 */
#include "platform/services/ActivityViewController.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/FileContents.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ActivityType.h"
#include "platform/services/SharedItemsOutbox.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "tests/platform/services/SheetFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::ActivityItem;
using platform::ActivityViewController;
using platform::SharedItemsOutbox;
namespace ActivityType = platform::ActivityType;

// One completion callback as received: the chosen activity type (absent on cancel), whether the
// share finished, and the error text when it did not.
struct Outcome {
    std::optional<std::string> activityType;
    bool completed = false;
    std::optional<std::string> error;
};

// An unreadable file yields a marker string, so a failed comparison shows that marker instead of
// an empty string.
std::string contents(const fs::path& file) {
    const auto bytes = platform::FileContents::read(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
}

class ActivityViewControllerTest : public SheetFixture {
protected:
    std::shared_ptr<ActivityViewController> presentSheet(std::vector<ActivityItem> items,
                                                         std::vector<std::string> excluded = {}) {
        auto sheet = ActivityViewController::create(std::move(items));
        sheet->setExcludedActivityTypes(std::move(excluded));
        // The handler captures this, so each callback adds exactly one Outcome; tests count
        // reports by the size of outcomes_.
        sheet->setCompletionWithItemsHandler([this](const std::optional<std::string>& type, bool completed,
                                                    const std::optional<std::string>& error) {
            outcomes_.push_back({type, completed, error});
        });
        // Presentation is animated, so the main loop is drained before the caller taps anything on
        // the sheet.
        window_->rootViewController()->presentViewController(sheet, true);
        platform::RunLoop::main().runUntilIdle();
        return sheet;
    }

    // Titles keep the sheet's listing order, so the comparisons below check order as well as
    // membership.
    static std::vector<std::string> titles(const ActivityViewController& sheet) {
        std::vector<std::string> names;
        for (const auto& activity : sheet.activities()) {
            names.push_back(activity.title);
        }
        return names;
    }

    std::vector<Outcome> outcomes_;
};

// The image is 4 by 3 points at scale 2, so the shared PNG must decode to 4 × 2 = 8 pixels wide.
const platform::Image picture =
    platform::Image::filled(platform::Color::rgb(1, 0, 0), platform::Size{4, 3}, 2);

TEST_F(ActivityViewControllerTest, ListsTheActivitiesThatTakeTheItemsLessTheExcludedOnes) {
    struct Case {
        std::vector<ActivityItem> items;
        std::vector<std::string> excluded;
        std::vector<std::string> titles;
    };
    // Each case gives items, excluded types and expected titles. Text alone gives Message, Mail
    // and Copy. An image with print, copy and three more types excluded leaves Message, Mail and
    // Save Image. Text, image and URL with only contact and copy excluded also keep Print and Add
    // to Reading List. No items list nothing.
    const std::vector<Case> cases{
        {{ActivityItem::withText("Hi")}, {}, {"Message", "Mail", "Copy"}},
        {{ActivityItem::withImage(picture)},
         {ActivityType::print, ActivityType::copyToPasteboard, ActivityType::assignToContact,
          ActivityType::addToReadingList, ActivityType::openInIBooks},
         {"Message", "Mail", "Save Image"}},
        {{ActivityItem::withText("Hi"), ActivityItem::withImage(picture),
          ActivityItem::withURL("https://kelvaro.app")},
         {ActivityType::assignToContact, ActivityType::copyToPasteboard},
         {"Message", "Mail", "Save Image", "Print", "Add to Reading List"}},
        {{}, {}, {}},
    };
    for (const auto& each : cases) {
        // Built directly rather than through presentSheet: listing titles needs no window, run
        // loop or handler.
        auto excluded = std::make_shared<ActivityViewController>(each.items);
        excluded->setExcludedActivityTypes(each.excluded);
        EXPECT_EQ(titles(*excluded), each.titles);
    }
}

TEST_F(ActivityViewControllerTest, AChosenActivityWritesTheItemsInOrderClosesTheSheetAndReportsCompleted) {
    auto sheet =
        presentSheet({ActivityItem::withText("Here is my workout \"Legs\"."),
                      ActivityItem::withImage(picture), ActivityItem::withURL("https://kelvaro.app")},
                     {ActivityType::assignToContact, ActivityType::copyToPasteboard});
    EXPECT_TRUE(driver_->shows("Save Image"));
    EXPECT_FALSE(driver_->shows("Copy"));

    // Tapping Mail writes the items, dismisses the sheet and fires the handler once.
    ASSERT_TRUE(driver_->tapText("Mail"));

    ASSERT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(outcomes_[0].activityType, ActivityType::mail);
    EXPECT_TRUE(outcomes_[0].completed);
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());
    const auto shares = SharedItemsOutbox::shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].activityType, ActivityType::mail);
    // One file per item in item order: the text, a PNG of the image, then the URL as text.
    ASSERT_EQ(shares[0].files.size(), 3u);
    EXPECT_EQ(contents(shares[0].files[0]), "Here is my workout \"Legs\".");
    const auto png = platform::FileContents::read(shares[0].files[1]);
    ASSERT_TRUE(png);
    const auto shared = platform::Image::decode(*png);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->pixelWidth(), 8);
    EXPECT_EQ(contents(shares[0].files[2]), "https://kelvaro.app");

    // Once completed the sheet is closed, so a direct choice returns false and adds no second
    // outcome.
    EXPECT_FALSE(sheet->performActivity(ActivityType::mail)) << "a closed sheet takes no second choice";
    EXPECT_EQ(outcomes_.size(), 1u);
}

TEST_F(ActivityViewControllerTest, CancelReportsNoActivityAndWritesNothing) {
    presentSheet({ActivityItem::withText("Hi")});
    // Cancel reports no activity type and completed false, and nothing reaches the outbox.
    ASSERT_TRUE(driver_->tapText("Cancel"));
    ASSERT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(outcomes_[0].activityType, std::nullopt);
    EXPECT_FALSE(outcomes_[0].completed);
    EXPECT_TRUE(SharedItemsOutbox::shares().empty());
}

TEST_F(ActivityViewControllerTest, ExcludedOrUnknownActivitiesAreRefused) {
    auto sheet = presentSheet({ActivityItem::withText("Hi")}, {ActivityType::copyToPasteboard});
    // Each call returns false without calling the handler: copy is excluded, the second type is
    // not among the offered activities, and saving to the camera roll needs an image among the
    // items.
    EXPECT_FALSE(sheet->performActivity(ActivityType::copyToPasteboard));
    EXPECT_FALSE(sheet->performActivity(ActivityType::postToFacebook));
    EXPECT_FALSE(sheet->performActivity(ActivityType::saveToCameraRoll)) << "no picture to save";
    EXPECT_TRUE(outcomes_.empty());
}

TEST_F(ActivityViewControllerTest, AShareThatCannotBeWrittenIsNotCompleted) {
    // A regular file is put where the outbox folder belongs, so writing the share fails; the
    // handler still names the chosen activity but reports completed false with an error.
    fs::create_directories(SharedItemsOutbox::folder().parent_path());
    std::ofstream(SharedItemsOutbox::folder()) << "a file where the folder should be";
    presentSheet({ActivityItem::withText("Hi")});
    ASSERT_TRUE(driver_->tapText("Message"));
    ASSERT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(outcomes_[0].activityType, ActivityType::message);
    EXPECT_FALSE(outcomes_[0].completed);
    EXPECT_TRUE(outcomes_[0].error);
}

}  // namespace
