/*
 * Drives the Body screen through the test driver and checks what its rows show, what it writes to
 * TRACKER and the shared defaults, and what it hands to the watch. The fixture pushes a
 * BodyViewController on a navigation stack, or on a tablet puts it beside a
 * WeightTrackerViewController in a split view. Value rows open that single history screen on their
 * column. Other tests cover the health import the screen runs when it appears, read failures while
 * another connection holds the database file, and entering name and height through alerts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BodyScreenTest.h"
#include "app/LaunchViewController.h"
#include "body/BodyHealthImport.h"
#include "body/BodyTracker.h"
#include "body/BodyViewController.h"
#include "body/WeightTrackerViewController.h"
#include "core/HeldWriteLock.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/ReadFailure.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Device.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TextField.h"

using ::testing::ElementsAre;

namespace {

class BodyViewControllerTest : public BodyScreenTest {
protected:
    // The stack is kept so tests can see which controller is on top after a row is tapped.
    std::shared_ptr<BodyViewController> showBody() {
        auto body = std::make_shared<BodyViewController>();
        navigation_ = showStack({body}, 5);
        return body;
    }
    std::string shownValue(BodyViewController& body, long section, long row) {
        // Asks the data source for the cell afresh, so the text reflects the controller's current
        // values.
        auto cell = body.cellForRowAtIndexPath(*body.tableView(), platform::IndexPath{section, row});
        return cell->detailTextLabel()->text();
    }
    void typeIntoAlert(const std::shared_ptr<platform::AlertController>& alert, const std::string& text) {
        ASSERT_TRUE(alert);
        // Types into the alert's first text field and presses OK, then settles so the write and
        // the reload finish before the caller checks.
        ASSERT_TRUE(driver_->typeInto(alert->textFields()[0]->id(), text)) << driver_->lastResult().reason;
        ASSERT_TRUE(driver_->alertActionTitled("OK")) << driver_->lastResult().reason;
        settle();
    }
    // The Body Stats tab of a tablet: the list beside the weight history.
    std::pair<std::shared_ptr<BodyViewController>, std::shared_ptr<WeightTrackerViewController>>
    showTabletBodyStats() {
        platform::Device::setCurrent(platform::Device::tablet());
        auto body = std::make_shared<BodyViewController>();
        auto history = std::make_shared<WeightTrackerViewController>();
        history->setDatabaseRow("weight");
        auto split = platform::SplitViewController::create();
        split->setViewControllers(
            {platform::NavigationController::create(body), platform::NavigationController::create(history)});
        // navigation_ stays unset in this layout, so tests reach the history through the returned
        // pair.
        window_->setRootViewController(split);
        return {body, history};
    }
    long trackerRows(const std::string& column) const {
        // Counts only rows with a value in this column, ignoring rows written for other columns.
        return std::stol(value("SELECT COUNT(*) FROM TRACKER WHERE " + column + " IS NOT NULL"));
    }

    std::shared_ptr<platform::NavigationController> navigation_;
};

TEST_F(BodyViewControllerTest, AnEmptyTrackerShowsAHyphenWithEachUnit) {
    auto body = showBody();
    // Row 0, the name, shows a bare hyphen; the other rows add their unit after it, and the stored
    // name and height defaults become hyphens too.
    EXPECT_EQ(shownValue(*body, 0, 0), "-");
    EXPECT_EQ(shownValue(*body, 0, 1), "- Centimeter");
    EXPECT_EQ(shownValue(*body, 0, 2), "- %");
    EXPECT_EQ(shownValue(*body, 0, 3), "- Kg");
    EXPECT_EQ(shownValue(*body, 4, 1), "- Centimeter");
    EXPECT_EQ(KVDefaults::group().stringForKey("userName"), "-");
    EXPECT_EQ(KVDefaults::group().stringForKey("userHeight"), "-");
}

// Values that cannot be read (another connection holds the file) are no empty tracker: the list
// keeps what it showed and the stored name and height stay.
TEST_F(BodyViewControllerTest, AReloadThatCannotReadKeepsTheShownValues) {
    execute("INSERT INTO TRACKER (date, lbm) VALUES ('2026-03-01 08:00:00 +0000', 'Jo')");
    execute("INSERT INTO TRACKER (date, weight) VALUES ('2026-03-01 08:00:00 +0000', '80')");
    auto body = showBody();
    ASSERT_EQ(shownValue(*body, 0, 3), "80 Kg");
    {
        // ShutOut also keeps readers away, so the reload that the notification and viewWillAppear
        // trigger cannot read and must report the failure.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        platform::NotificationCenter::defaultCenter().post(BodyTracker::kNewDataNotification);
        body->viewWillAppear(false);
        settle();
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    }
    // Once the lock is released the earlier values are still shown, with no reload in between.
    EXPECT_EQ(shownValue(*body, 0, 0), "Jo");
    EXPECT_EQ(shownValue(*body, 0, 3), "80 Kg");
    EXPECT_EQ(KVDefaults::group().stringForKey("userName"), "Jo");
}

// Another program holds the file, readers shut out, as the Body tab opens: it says that it could
// not read the values instead of showing an empty tracker. Once the lock has gone, coming back
// shows them.
TEST_F(BodyViewControllerTest, ValuesThatCouldNotBeReadAtTheOpeningSaySo) {
    execute("INSERT INTO TRACKER (date, weight) VALUES ('2026-03-01 08:00:00 +0000', '80')");
    std::shared_ptr<BodyViewController> body;
    {
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        body = showBody();
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    }
    // The message must be gone before returning to the screen, so the empty status checked below
    // comes from the fresh reload.
    waitOutStatusMessages();
    body->viewWillAppear(false);
    settle();
    EXPECT_EQ(shownValue(*body, 0, 3), "80 Kg");
    EXPECT_EQ(statusMessage(), "");
}

TEST_F(BodyViewControllerTest, TheNameKeepsItsCommaAndTheHeightTakesADecimalComma) {
    auto body = showBody();
    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    typeIntoAlert(body->nameAlert, "O'Neil, Jo");
    EXPECT_EQ(value("SELECT lbm FROM TRACKER"), "O'Neil, Jo");
    EXPECT_EQ(shownValue(*body, 0, 0), "O'Neil, Jo");
    EXPECT_EQ(KVDefaults::group().stringForKey("userName"), "O'Neil, Jo");

    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 0, 1)) << driver_->lastResult().reason;
    typeIntoAlert(body->heightAlert, "180,5");
    // The height's decimal comma is stored as a point; in Centimeter no conversion takes place.
    EXPECT_EQ(value("SELECT height FROM TRACKER WHERE height IS NOT NULL"), "180.5");
    EXPECT_EQ(shownValue(*body, 0, 1), "180.5 Centimeter");
    EXPECT_EQ(KVDefaults::group().stringForKey("userHeight"), "180.5");
    // Exactly two statements go to the watch, the name first and then the height.
    EXPECT_THAT(queriesHandedToWatch(),
                ElementsAre(testing::HasSubstr("'lbm') VALUES"), testing::HasSubstr("'height') VALUES")));
}

TEST_F(BodyViewControllerTest, AnInchHeightWithADecimalCommaStoresOneValueInTheTableAndTheDefaults) {
    KVDefaults::group().setString("UnitHeight", "Inch");
    auto body = showBody();
    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 0, 1)) << driver_->lastResult().reason;
    typeIntoAlert(body->heightAlert, "70,5");
    // 70.5 inches are stored as 70.5 × 2.54 = 179.07 centimetres in both the table and the
    // userHeight default, while the row shows the typed value in inches.
    EXPECT_EQ(value("SELECT height FROM TRACKER WHERE height IS NOT NULL"), "179.070000");
    EXPECT_EQ(KVDefaults::group().stringForKey("userHeight"), "179.070000");
    EXPECT_EQ(shownValue(*body, 0, 1), "70.5 Inch");
}

TEST_F(BodyViewControllerTest, AnEmptyNameOrHeightChangesNothing) {
    auto body = showBody();
    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 0, 0)) << driver_->lastResult().reason;
    typeIntoAlert(body->nameAlert, "Jo");
    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 0, 1)) << driver_->lastResult().reason;
    typeIntoAlert(body->heightAlert, "180");
    // The watch count after the valid entries; each case below must leave it unchanged.
    const auto watchQueries = queriesHandedToWatch().size();

    struct Case {
        long row;
        const char* typed;
    };
    // An empty name, and a height that is empty or only a separator, are treated as nothing typed.
    for (const auto& [row, typed] : std::vector<Case>{{0, ""}, {1, ""}, {1, "."}, {1, ","}}) {
        SCOPED_TRACE(std::to_string(row) + " '" + typed + "'");
        ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 0, row)) << driver_->lastResult().reason;
        typeIntoAlert(row == 0 ? body->nameAlert : body->heightAlert, typed);
        // The two rows from the valid entries stay and no row is added; rows joins columns with
        // '|' and shows NULL for missing values.
        EXPECT_THAT(rows("SELECT lbm, height FROM TRACKER ORDER BY tracker_id"),
                    ElementsAre("Jo|NULL", "NULL|180"));
        EXPECT_EQ(shownValue(*body, 0, 0), "Jo");
        EXPECT_EQ(shownValue(*body, 0, 1), "180 Centimeter");
        EXPECT_EQ(KVDefaults::group().stringForKey("userName"), "Jo");
        EXPECT_EQ(KVDefaults::group().stringForKey("userHeight"), "180");
        EXPECT_EQ(queriesHandedToWatch().size(), watchQueries);
    }
}

TEST_F(BodyViewControllerTest, TheHeightFieldTakesDigitsWithOneSeparatorAndThreeDecimals) {
    // The text is accepted while empty, with a trailing separator, and with up to three decimals
    // after a point or a comma. A second separator, a letter, a sign or a fourth decimal is
    // refused.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", true},          {"180", true},     {"180.5", true},   {"180,555", true}, {"180.", true},
        {"180.5555", false}, {"18.0.5", false}, {"18,0,5", false}, {"18a", false},    {"-1", false},
    };
    for (const auto& [text, accepted] : cases) {
        EXPECT_EQ(BodyViewController::isAcceptableHeightText(text), accepted) << text;
    }
}

TEST_F(BodyViewControllerTest, EveryValueRowOpensTheOneHistoryOnItsColumn) {
    auto body = showBody();
    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 0, 3)) << driver_->lastResult().reason;
    settle();
    // The weight row pushes a WeightTrackerViewController; the next tapped row reuses that same
    // instance, set to its own column and title.
    auto history = std::dynamic_pointer_cast<WeightTrackerViewController>(navigation_->topViewController());
    ASSERT_TRUE(history);
    EXPECT_EQ(history->databaseRow, "weight");
    EXPECT_EQ(history->title(), "Weight");
    ASSERT_TRUE(driver_->back());
    settle();
    // Section 2, row 1 maps to the column biceps_right, titled 'Biceps, Right'.
    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 2, 1)) << driver_->lastResult().reason;
    settle();
    EXPECT_EQ(navigation_->topViewController(), history);
    EXPECT_EQ(history->databaseRow, "biceps_right");
    EXPECT_EQ(history->title(), "Biceps, Right");
}

TEST_F(BodyViewControllerTest, OnATabletTheDetailHistoryFollowsTheTappedRow) {
    const auto [body, history] = showTabletBodyStats();
    insertValue("neck", "2020-01-01 10:00:00 +0000", "38");
    // The neck value is written after both screens are up; the history's single entry comes from
    // reading the table once section 1, row 0 is tapped.
    settle();
    ASSERT_TRUE(driver_->tapRow(body->tableView()->id(), 1, 0)) << driver_->lastResult().reason;
    settle();
    EXPECT_EQ(history->databaseRow, "neck");
    EXPECT_EQ(history->title(), "Neck");
    EXPECT_EQ(history->data.size(), 1U);
}

TEST_F(BodyViewControllerTest, TheTabletsFirstVisitAsksForHealthAccessOnce) {
    // Only the body types are reset to undetermined; the fixture authorised everything else.
    for (const auto& type : BodyHealthImport::bodyTypes()) {
        platform::HealthStore::setAuthorizationStatus(type,
                                                      platform::HealthAuthorizationStatus::NotDetermined);
    }
    showTabletBodyStats();
    settle();
    auto healthAlerts = [this] {
        std::vector<std::shared_ptr<platform::AlertController>> alerts;
        // Walks the chain of presented controllers from the root and collects every alert titled
        // Health Access, so a second stacked prompt would also be counted.
        for (auto shown = window_->rootViewController()->presentedViewController(); shown;
             shown = shown->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<platform::AlertController>(shown);
                alert && alert->title() == "Health Access") {
                alerts.push_back(alert);
            }
        }
        return alerts;
    };
    ASSERT_EQ(healthAlerts().size(), 1U);

    ASSERT_TRUE(driver_->alertActionTitled("Allow")) << driver_->lastResult().reason;
    settle();
    EXPECT_TRUE(healthAlerts().empty());
    // Allowing empties the store's pending requests and authorises every body type.
    EXPECT_TRUE(platform::HealthStore::pendingAuthorizationRequests().empty());
    for (const auto& type : BodyHealthImport::bodyTypes()) {
        EXPECT_EQ(platform::HealthStore().authorizationStatusForType(type),
                  platform::HealthAuthorizationStatus::SharingAuthorized);
    }
}

TEST_F(BodyViewControllerTest, ForeignSamplesArriveOnceAndOwnSamplesOnlyMoveTheAnchor) {
    // The middle sample is saved under the application's own bundle ID. It must not become a row,
    // yet lastWeight takes its 81 kg.
    saveForeignBodyMass(80, 1.5e9);
    saveForeignBodyMass(81, 1.5e9 + 86400, KVConstants::sharedInstance().bundleID());
    saveForeignBodyFat(0.215, 1.5e9);
    auto body = showBody();
    settle();
    EXPECT_THAT(
        rows("SELECT date, weight, body_fat FROM TRACKER ORDER BY tracker_id"),
        ElementsAre("2017-07-14 02:40:00 +0000|80.000000|NULL", "2017-07-14 02:40:00 +0000|NULL|21.5"));
    EXPECT_EQ(KVDefaults::standard().stringForKey("lastWeight"), "81.000000");
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), "81.000000");
    EXPECT_GT(KVDefaults::standard().integerForKey(BodyHealthImport::kWeightAnchorKey), 0);
    EXPECT_GT(KVDefaults::standard().integerForKey(BodyHealthImport::kBodyFatAnchorKey), 0);
    EXPECT_EQ(shownValue(*body, 0, 3), "80 Kg");
    EXPECT_EQ(queriesHandedToWatch().size(), 2U);

    // The delegate's import, with anchors of its own, delivers the same samples again.
    delegate_->checkNewWeightAndFat();
    settle();
    // Counts stay at one and nothing more reaches the watch, so samples already in the table are
    // not written twice.
    EXPECT_EQ(trackerRows("weight"), 1);
    EXPECT_EQ(trackerRows("body_fat"), 1);
    EXPECT_GT(KVDefaults::group().integerForKey(BodyHealthImport::kWeightAnchorKey), 0);
    EXPECT_EQ(queriesHandedToWatch().size(), 2U);

    saveForeignBodyMass(79, 1.5e9 + 2 * 86400);
    // Appearing again imports the sample newer than the anchor.
    body->viewWillAppear(false);
    settle();
    EXPECT_EQ(trackerRows("weight"), 2);
}

TEST_F(BodyViewControllerTest, ThePoundUserGetsTheWeightReadInPoundsAndStoredInKilograms) {
    setUnits("Lb", "Centimeter");
    saveForeignBodyMass(80, 1.5e9);
    showBody();
    settle();
    // The 80 kg sample is read in pounds and converted back, giving 80.000001 rather than exactly
    // 80.
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "80.000001");
}

TEST_F(BodyViewControllerTest, TheDelegateImportsNothingWhileTheLaunchScreenIsShown) {
    saveForeignBodyMass(80, 1.5e9);
    window_->setRootViewController(std::make_shared<LaunchViewController>());
    // With the launch screen as root the import stores nothing; once a plain stack is shown, the
    // same call stores the weight.
    delegate_->importDataFromHealthKit();
    settle();
    EXPECT_EQ(trackerRows("weight"), 0);
    showStack({std::make_shared<platform::ViewController>()}, 0);
    delegate_->importDataFromHealthKit();
    settle();
    EXPECT_EQ(trackerRows("weight"), 1);
    // Imports started by the delegate hand nothing to the watch.
    EXPECT_TRUE(queriesHandedToWatch().empty());
}

}  // namespace
