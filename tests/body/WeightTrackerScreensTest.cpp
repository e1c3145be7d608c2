/*
 * Drives the weight tracker's history, add-entry form and graph screens through the fixture's
 * event driver against a real SQLite file, and checks what each action leaves in the TRACKER
 * table, the two key-value stores, the list of statements handed to the watch, the body-mass
 * samples and the status line. Most tests share one order of calls: showHistory shows the list for
 * a column, openForm presents the form on it, pick sets the two picker wheels, and tapping the
 * right bar button saves. settle() follows each tap so presentation, saving and dismissal have
 * finished before anything is checked. Locks, a blocked keychain folder, a virtual clock and
 * out-of-band SQL put the screens into failure and race cases.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BodyScreenTest.h"
#include "body/WeightTrackerAddEntryViewController.h"
#include "body/WeightTrackerGraphViewController.h"
#include "body/WeightTrackerViewController.h"
#include "core/CustomTextField.h"
#include "core/HeldWriteLock.h"
#include "core/KVDefaults.h"
#include "core/ReadFailure.h"
#include "core/SQLiteConnection.h"
#include "core/WriteFailure.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/Keychain.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"

using ::testing::ElementsAre;

namespace {

// Records, at every statement it runs, the statements handed to the watch until then.
template <typename Screen>
class Recording : public Screen {
public:
    // One entry per statement the form runs, in order; each entry is a snapshot, so a later
    // handover to the watch cannot change an earlier entry.
    std::vector<std::vector<std::string>> handedBeforeRun;
    int runQuery(const std::string& query) override {
        // The snapshot is taken before the base class runs the statement, so an empty entry shows
        // that the watch had not yet been handed that statement when it ran.
        handedBeforeRun.push_back(queriesHandedToWatch());
        return Screen::runQuery(query);
    }
};

class WeightTrackerScreensTest : public BodyScreenTest {
protected:
    // Gives the controller its column and title before showing it, so its first read already uses
    // that column; the 5 is passed through to showStack unchanged.
    std::shared_ptr<WeightTrackerViewController> showHistory(const std::string& column) {
        auto history = std::make_shared<WeightTrackerViewController>();
        history->setDatabaseRow(column);
        history->setTitle("Weight");
        showStack({history}, 5);
        return history;
    }
    std::shared_ptr<WeightTrackerAddEntryViewController> openForm(
        const std::shared_ptr<platform::ViewController>& on, const std::string& column) {
        // Always builds the recording subclass so any test can inspect handedBeforeRun after a
        // static_cast back to it.
        auto form = std::make_shared<Recording<WeightTrackerAddEntryViewController>>();
        form->setDatabaseRow(column);
        WeightTrackerAddEntryViewController::presentFormSheet(form, on);
        // The form sheet is only on screen after settle(), so callers can tap its buttons straight
        // away.
        settle();
        return form;
    }
    // An ASSERT that fails here only returns from this helper; the calling test carries on, and
    // its later checks then fail.
    void pick(WeightTrackerAddEntryViewController& form, long whole, long decimal) {
        // Tapping the value button first brings up the picker as its input view; without this step
        // the pickerRow events have no visible picker to land on.
        ASSERT_TRUE(driver_->tap(form.weightButton->id())) << driver_->lastResult().reason;
        // Component 0 holds the whole part and component 1 the tenths, so pick(form, 165, 5) makes
        // the button read 165.5 in the current unit.
        for (const auto& [component, row] : {std::pair{0L, whole}, std::pair{1L, decimal}}) {
            auto event = platform::Event::of("pickerRow", form.weightPicker->id());
            event.component = component;
            event.row = row;
            ASSERT_TRUE(driver_->apply(event).accepted) << driver_->lastResult().reason;
        }
    }
    void swipeDelete(WeightTrackerViewController& history, long row) {
        auto event = platform::Event::of("delete", history.tableView()->id());
        event.section = 0;
        event.row = row;
        ASSERT_TRUE(driver_->apply(event).accepted) << driver_->lastResult().reason;
    }
    // Reads the controller's differenceString directly; the cases below show it begins with a
    // space, e.g. " Difference: 0.5 Kg", or reads " - ".
    static std::string header(WeightTrackerViewController& history) { return history.differenceString; }
};

}  // namespace

namespace {

TEST_F(WeightTrackerScreensTest, SavingAPoundWeightStoresKilogramsThenTellsTheWatchAndSavesASample) {
    // 165.5 Lb times 0.45359237 kg per pound gives 75.0695372…, which is stored rounded to six
    // decimals as 75.069537.
    setUnits("Lb", "Centimeter");
    auto history = showHistory("weight");
    auto form = openForm(history, "weight");
    pick(*form, 165, 5);
    EXPECT_EQ(form->weightButton->text(), "165.5 Lb");
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();

    // The date is read back from the row because the form picks it, so the expected statement can
    // only be built after the save.
    const std::string insert = "INSERT OR REPLACE INTO TRACKER ('date', 'weight') VALUES ('" +
                               value("SELECT date FROM TRACKER") + "', '75.069537')";
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "75.069537");
    auto* recording = static_cast<Recording<WeightTrackerAddEntryViewController>*>(form.get());
    ASSERT_EQ(recording->handedBeforeRun.size(), 1U);
    // Only one statement ran, and the watch list was still empty when it did: the watch is handed
    // the insert after it has been written.
    EXPECT_THAT(recording->handedBeforeRun[0], ElementsAre());
    EXPECT_THAT(queriesHandedToWatch(), ElementsAre(insert));
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), "75.069537");
    EXPECT_EQ(KVDefaults::standard().stringForKey("lastWeight"), "75.069537");
    const auto samples = bodyMassSamples();
    ASSERT_EQ(samples.size(), 1U);
    const auto& sample = dynamic_cast<const platform::HealthQuantitySample&>(*samples[0]);
    EXPECT_DOUBLE_EQ(sample.quantity().doubleValueForUnit(platform::HealthUnit::pound()), 165.5);
    EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet());
    EXPECT_EQ(history->data.size(), 1U);
    // The calories check was never set on this form, so saving a weight leaves the setting off.
    EXPECT_FALSE(KVDefaults::standard().boolForKey("settingCalories"));
}

TEST_F(WeightTrackerScreensTest, AValueTheDatabaseRefusesSaysNothingWasSavedAndKeepsTheFormOpen) {
    auto history = showHistory("weight");
    auto form = openForm(history, "weight");
    form->setCaloriesCheck(true);
    pick(*form, 80, 5);
    {
        // While another connection holds the write lock the save cannot commit; the lock is
        // released at the end of this block.
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        tapBarButton(form->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_EQ(statusMessage(), "Nothing was saved: the data could not be written. Please try again.");
    }
    EXPECT_THAT(rows("SELECT count(*) FROM TRACKER"), ElementsAre("0"));
    // The failed save leaves the sheet open with the picked value, so the person can simply tap
    // Save again.
    EXPECT_EQ(platform::FormSheetPresenter::topmostFormSheet() != nullptr, true);
    EXPECT_EQ(form->weightButton->text(), "80.5 Kg");
    EXPECT_THAT(queriesHandedToWatch(), ElementsAre());
    EXPECT_FALSE(KVDefaults::group().stringForKey("lastWeight"));
    EXPECT_FALSE(KVDefaults::standard().boolForKey("settingCalories"));
    EXPECT_TRUE(bodyMassSamples().empty());
    EXPECT_TRUE(history->data.empty());

    // With the lock gone, the same form saves on the second tap without any new picking.
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_THAT(rows("SELECT weight FROM TRACKER"), ElementsAre("80.5"));
    EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet());
}

// The form opens at 0.0 and saves it, but a zero weight turns no calorie counting on: it is no
// weight to count with.
TEST_F(WeightTrackerScreensTest, AZeroWeightIsStoredButTurnsNoCaloriesOn) {
    // Each pass clears the table, so the count of 1 below is for that unit only.
    for (const char* unit : {"Kg", "Lb"}) {
        SCOPED_TRACE(unit);
        setUnits(unit, "Centimeter");
        execute("DELETE FROM TRACKER");
        int entered = 0;
        auto observation = platform::NotificationCenter::defaultCenter().addObserver(
            "CaloriesWeightEntered", [&entered](const platform::Notification&) { ++entered; });
        auto history = showHistory("weight");
        auto form = openForm(history, "weight");
        form->setCaloriesCheck(true);
        tapBarButton(form->navigationItem()->rightBarButtonItem());
        settle();
        // Ends the observation before the checks so notifications from the next pass are not
        // counted into this pass's closed-over counter.
        observation.reset();
        EXPECT_THAT(rows("SELECT count(*) FROM TRACKER WHERE weight IS NOT NULL"), ElementsAre("1"));
        EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet());
        EXPECT_FALSE(KVDefaults::group().boolForKey("settingCalories"));
        EXPECT_FALSE(KVDefaults::standard().boolForKey("settingCalories"));
        EXPECT_EQ(entered, 0);
    }
}

TEST_F(WeightTrackerScreensTest, AKilogramWeightWithADecimalCommaKeepsAPointInLastWeight) {
    // The locale's decimal comma only changes what the button shows; the database and lastWeight
    // are still written with a point.
    platform::Locale locale = platform::Locale::withIdentifier("de_DE");
    platform::Locale::setCurrent(locale);
    auto history = showHistory("weight");
    auto form = openForm(history, "weight");
    form->setCaloriesCheck(true);
    pick(*form, 75, 5);
    EXPECT_EQ(form->weightButton->text(), "75,5 Kg");
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "75.5");
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), "75.5");
    EXPECT_TRUE(KVDefaults::standard().boolForKey("settingCalories"));
    EXPECT_TRUE(KVDefaults::group().boolForKey("settingCalories"));
}

TEST_F(WeightTrackerScreensTest, TheFormRemembersTheWheelsPerColumnOnlyWhenSaved) {
    auto history = showHistory("waist");
    auto form = openForm(history, "waist");
    // Non-weight columns show the height unit, here Centimeter by default.
    EXPECT_EQ(form->weightButton->text(), "0.0 Centimeter");
    pick(*form, 90, 5);
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(value("SELECT waist FROM TRACKER"), "90.5");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRACKER WHERE weight IS NOT NULL"), "0");
    EXPECT_TRUE(bodyMassSamples().empty());

    // A second form on the same column opens at the last saved 90.5, not at 0.0.
    form = openForm(history, "waist");
    EXPECT_EQ(form->weightButton->text(), "90.5 Centimeter");
    pick(*form, 10, 0);
    bool cancelled = false;
    // Cancel runs the block the test sets, and the wheels picked before cancelling (10.0) are not
    // remembered.
    form->setCancelBlock([&cancelled] { cancelled = true; });
    tapBarButton(form->navigationItem()->leftBarButtonItem());
    settle();
    EXPECT_TRUE(cancelled);
    auto again = openForm(history, "waist");
    EXPECT_EQ(again->weightButton->text(), "90.5 Centimeter");
    tapBarButton(again->navigationItem()->leftBarButtonItem());
    settle();
    // Remembered wheels are kept per column: neck has never been saved and opens at 0.0.
    EXPECT_EQ(openForm(history, "neck")->weightButton->text(), "0.0 Centimeter");
}

TEST_F(WeightTrackerScreensTest, AfterAUnitChangeTheFormOpensAtTheRememberedValueInTheShownUnit) {
    struct Case {
        std::string column;
        std::string savedIn;
        long whole;
        long decimal;
        std::string shownIn;
        std::string opensAt;
    };
    // Each case saves in one unit and reopens in another, e.g. 77.9 Kg is about 171.74 Lb, shown
    // as 171.7; 165.5 Lb over 14 is about 11.82 st; 300 Kg is expected to open at 500.9 Lb, well
    // below the straight conversion of about 661 Lb; body_fat keeps its percent whatever the
    // weight unit.
    const std::vector<Case> cases = {
        {"weight", "Kg", 77, 9, "Lb", "171.7 Lb"},
        {"weight", "Lb", 165, 5, "Stone", "11.8 st."},
        {"weight", "Stone", 11, 8, "Kg", "74.9 Kg"},
        {"weight", "Kg", 300, 0, "Lb", "500.9 Lb"},
        {"weight", "Lb", 165, 5, "Lb", "165.5 Lb"},
        {"waist", "Centimeter", 90, 5, "Inch", "35.6 Inch"},
        {"neck", "Inch", 15, 0, "Centimeter", "38.1 Centimeter"},
        {"body_fat", "Kg", 21, 5, "Lb", "21.5 %"},
    };
    auto history = showHistory("weight");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column + " " + c.savedIn + " to " + c.shownIn);
        // weight and body_fat follow the weight unit; the girths follow the height unit, so the
        // other unit is held fixed.
        const bool weight = c.column == "weight" || c.column == "body_fat";
        setUnits(weight ? c.savedIn : "Kg", weight ? "Centimeter" : c.savedIn);
        auto form = openForm(history, c.column);
        pick(*form, c.whole, c.decimal);
        tapBarButton(form->navigationItem()->rightBarButtonItem());
        settle();
        setUnits(weight ? c.shownIn : "Kg", weight ? "Centimeter" : c.shownIn);
        form = openForm(history, c.column);
        EXPECT_EQ(form->weightButton->text(), c.opensAt);
        tapBarButton(form->navigationItem()->leftBarButtonItem());
        settle();
    }

    // Saved at once, the converted value is the weight remembered.
    execute("DELETE FROM TRACKER");
    setUnits("Kg", "Centimeter");
    auto form = openForm(history, "weight");
    pick(*form, 77, 9);
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    setUnits("Lb", "Centimeter");
    form = openForm(history, "weight");
    // Saving without touching the wheels stores the 171.7 Lb on show as kilograms, 171.7 ×
    // 0.45359237 ≈ 77.88, within 0.05 of 77.9.
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_NEAR(std::stod(value("SELECT weight FROM TRACKER ORDER BY tracker_id DESC LIMIT 1")), 77.9, 0.05);
}

TEST_F(WeightTrackerScreensTest, TheValueFieldTakesNoTypingAndSaveStoresWhatTheWheelsShow) {
    auto history = showHistory("weight");
    auto form = openForm(history, "weight");
    pick(*form, 72, 3);
    auto typing = platform::Event::of("text", form->weightButton->id());
    typing.text = "95";
    // Typed text is refused outright, so the button keeps the wheel value and the save below
    // stores 72.3, not 95.
    EXPECT_FALSE(driver_->apply(typing).accepted);
    EXPECT_EQ(driver_->lastResult().reason, "the field takes its value from its input view, not from typing");
    EXPECT_EQ(form->weightButton->text(), "72.3 Kg");
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(value("SELECT weight FROM TRACKER"), "72.3");
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), "72.3");
    ASSERT_EQ(bodyMassSamples().size(), 1U);
    const auto& sample = dynamic_cast<const platform::HealthQuantitySample&>(*bodyMassSamples()[0]);
    EXPECT_DOUBLE_EQ(sample.quantity().doubleValueForUnit(platform::HealthUnit::kilogram()), 72.3);
    EXPECT_EQ(statusMessage(), "") << "the keychain kept the wheels";

    // chest has no remembered wheels, so an untouched save stores the starting 0.0.
    auto untouched = openForm(history, "chest");
    tapBarButton(untouched->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(value("SELECT chest FROM TRACKER WHERE chest IS NOT NULL"), "0.0")
        << "a column never saved stands at 0.0";
}

TEST_F(WeightTrackerScreensTest, WhenTheKeychainCannotBeWrittenSaveStoresThePickedValueAndSaysSo) {
    struct Case {
        const char* column;
        const char* weightUnit;
        const char* heightUnit;
        long whole;
        long decimal;
        const char* stored;
    };
    // Stored values are always kilograms or centimeters: 165.5 Lb gives 75.069537 and 15 Inch ×
    // 2.54 gives 38.100000, while the percent is stored as picked.
    const std::vector<Case> cases = {
        {"weight", "Kg", "Centimeter", 80, 5, "80.5"},
        {"weight", "Lb", "Centimeter", 165, 5, "75.069537"},
        {"body_fat", "Kg", "Centimeter", 21, 5, "21.5"},
        {"waist", "Kg", "Inch", 15, 0, "38.100000"},
    };
    const auto blocked = dataDirectory() / "blocked";
    // A plain file named blocked stands where a folder is needed, so the keychain folder below it
    // cannot be created and every keychain write fails.
    std::ofstream(blocked) << "a file where the keychain's folder would be";
    platform::Keychain::setFolder(blocked / "Keychain");
    auto history = showHistory("weight");
    for (const auto& test : cases) {
        setUnits(test.weightUnit, test.heightUnit);
        auto form = openForm(history, test.column);
        pick(*form, test.whole, test.decimal);
        tapBarButton(form->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_EQ(
            value(std::string("SELECT ") + test.column + " FROM TRACKER ORDER BY tracker_id DESC LIMIT 1"),
            test.stored)
            << test.column << " in " << test.weightUnit;
        EXPECT_EQ(statusMessage(), "Saved, but the keychain could not be written") << test.column;
        EXPECT_FALSE(platform::FormSheetPresenter::topmostFormSheet());
    }
    // Only the Lb weight case wrote lastWeight last; the body_fat and waist saves after it leave
    // it unchanged.
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), "75.069537");
    // Each of the four saves added its own row despite the keychain failure.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRACKER"), "4");
}

TEST_F(WeightTrackerScreensTest, TheRowKeepsTheWallClockDateAndTheSampleTheTrueInstant) {
    // Etc/GMT-2 is two hours ahead of UTC, so the instant 21:30 UTC reads 23:30 on the wall clock.
    setenv("TZ", "Etc/GMT-2", 1);
    platform::Clock::useVirtualTime(platform::Date{1781731800});  // 2026-06-17 21:30:00 UTC
    auto history = showHistory("weight");
    auto form = openForm(history, "weight");
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    // The row stores the wall-clock time with a +0000 suffix, not the true UTC time.
    EXPECT_EQ(value("SELECT date FROM TRACKER"), "2026-06-17 23:30:00 +0000");
    ASSERT_EQ(bodyMassSamples().size(), 1U);
    EXPECT_EQ(bodyMassSamples()[0]->startDate().secondsSince1970, 1781731800);

    form = openForm(history, "weight");
    ASSERT_TRUE(driver_->tap(form->dateButton->id())) << driver_->lastResult().reason;
    auto event = platform::Event::of("date", form->datePicker->id());
    event.date = 1765582200;  // 2025-12-12 23:30 on the wall clock
    ASSERT_TRUE(driver_->apply(event).accepted) << driver_->lastResult().reason;
    tapBarButton(form->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(value("SELECT date FROM TRACKER ORDER BY tracker_id DESC LIMIT 1"),
              "2025-12-12 23:30:00 +0000");
    ASSERT_EQ(bodyMassSamples().size(), 2U);
    // The date picker's value is taken as wall-clock time, so the sample's true instant is two
    // hours (7200 s) earlier.
    EXPECT_EQ(bodyMassSamples()[1]->startDate().secondsSince1970, 1765582200 - 7200);
    unsetenv("TZ");
}

TEST_F(WeightTrackerScreensTest, TheHeaderShowsTheChangeBetweenTheTwoNewestValues) {
    struct Case {
        const char* column;
        const char* newest;
        const char* older;
        const char* locale;
        const char* header;
    };
    // The header is newest minus older: 81.0 − 80.5 gives 0.5 and the swapped pair −0.5; with only
    // one value there is no difference and it reads " - ".
    const std::vector<Case> cases = {
        {"weight", "81.0", "80.5", "en_US", " Difference: 0.5 Kg"},
        {"weight", "80.5", "81.0", "en_US", " Difference: -0.5 Kg"},
        {"weight", "81.0", "80.5", "de_DE", " Difference: 0,5 Kg"},
        {"body_fat", "21.5", "20", "en_US", " Difference: 1.5 %"},
        {"neck", "40", nullptr, "en_US", " - "},
    };
    for (const auto& test : cases) {
        execute("DELETE FROM TRACKER");
        platform::Locale::setCurrent(platform::Locale::withIdentifier(test.locale));
        // The newer date is inserted first, so the header follows the dates, not the insertion
        // order.
        insertValue(test.column, "2020-02-01 10:00:00 +0000", test.newest);
        if (test.older) {
            insertValue(test.column, "2020-01-01 10:00:00 +0000", test.older);
        }
        auto history = showHistory(test.column);
        EXPECT_EQ(header(*history), test.header) << test.column << " " << test.locale;
    }
}

TEST_F(WeightTrackerScreensTest, ASwipeClearsTheValueThenTellsTheWatch) {
    insertValue("weight", "2020-01-01 10:00:00 +0000", "80");
    insertValue("weight", "2020-02-01 10:00:00 +0000", "81");
    auto history = showHistory("weight");
    std::vector<std::vector<std::string>> handedBeforeCommit;
    // The hook records the watch list just before the delete commits; an empty record shows the
    // watch is told only after the commit.
    SQLiteConnection::setBeforeCommit(
        [&](const std::filesystem::path&) { handedBeforeCommit.push_back(queriesHandedToWatch()); });
    swipeDelete(*history, 0);
    SQLiteConnection::setBeforeCommit(nullptr);
    // Row 0 is the newest value, the second row inserted with id 2; the swipe sets the column to
    // NULL and keeps the row with its date.
    const std::string clear = "UPDATE TRACKER SET weight=NULL where tracker_id = '2'";
    ASSERT_EQ(handedBeforeCommit.size(), 1U);
    EXPECT_THAT(handedBeforeCommit[0], ElementsAre());
    EXPECT_THAT(queriesHandedToWatch(), ElementsAre(clear));
    EXPECT_THAT(rows("SELECT tracker_id, date, weight FROM TRACKER WHERE tracker_id = 2"),
                ElementsAre("2|2020-02-01 10:00:00 +0000|NULL"));
    EXPECT_EQ(history->data.size(), 1U);
    // One value remains, so the header falls back to " - ".
    EXPECT_EQ(header(*history), " - ");
}

// The watch removes the value's row while the history shows it: the delete writes nothing, says
// why, and the history shows the values as they now stand.
TEST_F(WeightTrackerScreensTest, ASwipeOnAValueRemovedMeanwhileWritesNothingAndShowsTheHistoryAgain) {
    insertValue("weight", "2020-01-01 10:00:00 +0000", "80");
    insertValue("weight", "2020-02-01 10:00:00 +0000", "81");
    auto history = showHistory("weight");
    // The row is removed behind the history's back, so the list still shows two rows when the
    // swipe comes.
    execute("DELETE FROM TRACKER WHERE tracker_id = 2");
    swipeDelete(*history, 0);
    settle();
    EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
    EXPECT_TRUE(queriesHandedToWatch().empty());
    EXPECT_THAT(rows("SELECT tracker_id, weight FROM TRACKER"), ElementsAre("1|80"));
    EXPECT_EQ(history->data.size(), 1U);
    // After the refused delete the table view is reloaded, showing the single remaining row.
    EXPECT_EQ(history->tableView()->numberOfRowsInSection(0), 1);
}

// SQLite gives a new row the id of the newest row once that one is deleted. The history shows the
// newest weight; meanwhile the watch removes its row and a value is stored that takes its id, or
// another tab clears it. A swipe on it clears nothing it did not read: the person is told, the watch
// hears nothing and the history shows the values as they now stand.
TEST_F(WeightTrackerScreensTest, ASwipeOnAValueWhoseRowChangedMeanwhileClearsNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> changes;
        std::vector<std::string> shown;
    };
    // IFNULL turns NULLs into empty fields so whole rows can be compared as strings before and
    // after the swipe.
    const std::string stored =
        "SELECT tracker_id || '|' || date || '|' || IFNULL(weight, '') || '|' || "
        "IFNULL(neck, '') FROM TRACKER ORDER BY tracker_id";
    for (const Case& test :
         {Case{"id taken by a newer weight",
               {"DELETE FROM TRACKER WHERE tracker_id = 2",
                "INSERT INTO TRACKER (date, weight) VALUES ('2020-03-01 10:00:00 +0000', '82')"},
               {"82", "80"}},
          Case{"id taken by a neck girth",
               {"DELETE FROM TRACKER WHERE tracker_id = 2",
                "INSERT INTO TRACKER (date, neck) VALUES ('2020-02-01 10:00:00 +0000', '38')"},
               {"80"}},
          Case{
              "cleared on another tab", {"UPDATE TRACKER SET weight = NULL WHERE tracker_id = 2"}, {"80"}}}) {
        SCOPED_TRACE(test.name);
        execute("DELETE FROM TRACKER");
        insertValue("weight", "2020-01-01 10:00:00 +0000", "80");
        insertValue("weight", "2020-02-01 10:00:00 +0000", "81");
        auto history = showHistory("weight");
        for (const auto& change : test.changes) {
            execute(change);
        }
        // Checks that each case left a row with id 2, the id the history read for its newest
        // value, so the swipe targets a changed row rather than a missing one.
        ASSERT_EQ(value("SELECT MAX(tracker_id) FROM TRACKER"), "2");
        const auto before = rows(stored);
        swipeDelete(*history, 0);
        settle();
        EXPECT_EQ(statusMessage(), WriteFailure::kChangedMeanwhileText);
        EXPECT_EQ(rows(stored), before);
        EXPECT_TRUE(queriesHandedToWatch().empty());
        std::vector<std::string> shown;
        for (const auto& row : history->data) {
            shown.push_back(row.value);
        }
        // After the reload the list is newest first: a newer weight taking id 2 shows 82 then 80,
        // while a neck girth or a cleared weight leaves only 80.
        EXPECT_EQ(shown, test.shown);
        // Clears the status line so the next case's message is not mistaken for this one.
        waitOutStatusMessages();
    }
}

TEST_F(WeightTrackerScreensTest, ATappedRowAndTheTurnToLandscapeMarkTheirPointOfTheGraph) {
    // Thirty daily values 71 to 100, so the list has rows 0 to 29.
    for (int day = 1; day <= 30; ++day) {
        insertValue("weight",
                    "2020-01-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 10:00:00 +0000",
                    std::to_string(70 + day));
    }
    auto history = showHistory("weight");
    // The list is newest first and the graph oldest first, so a tapped row marks point 29 minus
    // the row: row 0 gives 29, row 26 gives 3.
    const std::vector<std::pair<long, long>> taps = {{0, 29}, {29, 0}, {26, 3}};
    for (const auto& [row, index] : taps) {
        ASSERT_TRUE(driver_->tapRow(history->tableView()->id(), 0, row)) << driver_->lastResult().reason;
        settle();
        auto graph = std::dynamic_pointer_cast<WeightTrackerGraphViewController>(
            window_->rootViewController()->presentedViewController());
        ASSERT_TRUE(graph) << row;
        EXPECT_EQ(graph->index, index);
        // The graph always gets all 30 values, whichever row was tapped.
        EXPECT_EQ(graph->logDataa.size(), 30U);
        graph->close();
        settle();
    }
    platform::DeviceOrientationSensor::setOrientation(platform::DeviceOrientation::LandscapeLeft);
    settle();
    auto turned = std::dynamic_pointer_cast<WeightTrackerGraphViewController>(
        window_->rootViewController()->presentedViewController());
    ASSERT_TRUE(turned);
    // A graph opened by turning the device marks index 30, one past the last point's index 29.
    EXPECT_EQ(turned->index, 30);
    EXPECT_EQ(window_->bounds().size, (platform::Size{667, 375})) << "the graph shows in a turned window";
    EXPECT_EQ(turned->view()->bounds().size, (platform::Size{667, 375}));
    platform::DeviceOrientationSensor::setOrientation(platform::DeviceOrientation::Portrait);
    settle();
    // Turning back to portrait dismisses the graph and restores the window's portrait size.
    EXPECT_FALSE(window_->rootViewController()->presentedViewController());
    EXPECT_EQ(window_->bounds().size, (platform::Size{375, 667}));
}

// Another program holds the file, readers shut out, as a history opens and when a new value has it
// read again: it says that it could not read its values instead of showing none. Once the lock has
// gone, the next reading shows them.
TEST_F(WeightTrackerScreensTest, AHistoryThatCouldNotReadItsValuesSaysSo) {
    insertValue("weight", "2020-01-01 10:00:00 +0000", "80");
    insertValue("weight", "2020-02-01 10:00:00 +0000", "81");
    std::shared_ptr<WeightTrackerViewController> history;
    {
        // Readers are shut out too, so the history's read itself fails rather than only its
        // writes.
        const HeldWriteLock lock(databaseFile(), HeldWriteLock::Readers::ShutOut);
        ASSERT_TRUE(lock.isHeld());
        history = showHistory("weight");
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
        // A failed read shows no rows and the read-failure message, not an empty history.
        EXPECT_TRUE(history->data.empty());
        waitOutStatusMessages();
        // A new-data notification makes the history read again; with the lock still held that read
        // fails the same way.
        platform::NotificationCenter::defaultCenter().post(BodyTracker::kNewDataNotification);
        settle();
        EXPECT_EQ(statusMessage(), ReadFailure::kDefaultText);
    }
    waitOutStatusMessages();
    // With the lock released the next notification reads both values, so the header shows 81 − 80.
    platform::NotificationCenter::defaultCenter().post(BodyTracker::kNewDataNotification);
    settle();
    EXPECT_EQ(history->data.size(), 2U);
    EXPECT_EQ(header(*history), " Difference: 1.0 Kg");
    EXPECT_EQ(statusMessage(), "");
}

}  // namespace
