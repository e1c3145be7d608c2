/*
 * Tests the Units, Workout and Language sub-screens of Settings. Each test builds the screen on a
 * fresh stack and drives it through switches, segments, pickers, forms and alerts. It then checks
 * the standard and group stores, the count of transfers waiting for the watch and the text on
 * screen. unitRow reads the segmented cell of a units row, and weightForm finds the body weight
 * form presented as a form sheet. Tests that change the device set it per case and put the phone
 * back at the end.
 */
#include "SettingsScreenTest.h"

#include <gmock/gmock.h>

#include "body/WeightTrackerAddEntryViewController.h"
#include "core/CustomTextField.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/PKHPickerContainerView.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "settings/PTSegmentedControlCell.h"
#include "settings/SettingsLanguageViewController.h"
#include "settings/SettingsSwitchCell.h"
#include "settings/SettingsUnitsViewController.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWorkoutViewContoller.h"

namespace {

// Static cast: every row of the units table is taken to hold a segmented-control cell, with rows
// counted from 0 in section 0.
std::shared_ptr<PTSegmentedControlCell> unitRow(SettingsUnitsViewController& units, long row) {
    return std::static_pointer_cast<PTSegmentedControlCell>(
        units.tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
}

// The body weight form shown over the screen; null when none is shown.
std::shared_ptr<WeightTrackerAddEntryViewController> weightForm() {
    // Follows the topmost form sheet to the navigation controller it presents and then to that
    // controller's top screen. A missing step at any level gives null.
    auto sheet = platform::FormSheetPresenter::topmostFormSheet();
    auto navigation = sheet ? std::dynamic_pointer_cast<platform::NavigationController>(
                                  sheet->presentedFormSheetViewController())
                            : nullptr;
    return navigation ? std::dynamic_pointer_cast<WeightTrackerAddEntryViewController>(
                            navigation->topViewController())
                      : nullptr;
}

}  // namespace

TEST_F(SettingsScreenTest, UnitsArePickedIntoBothStoresAndSentToTheWatchOnceEach) {
    auto units = std::make_shared<SettingsUnitsViewController>();
    showStack({units}, 3);
    // With no weight unit stored, the third segment is selected, while the distance row starts
    // with no segment selected at all.
    EXPECT_EQ(unitRow(*units, 0)->segmentedControl()->selectedSegmentIndex(), 2)
        << "no weight unit shows stone";
    EXPECT_EQ(unitRow(*units, 1)->segmentedControl()->selectedSegmentIndex(), -1);
    // Each pick gives the row, the segment index and the string expected under the key in both
    // stores. The last pick moves weight back to stone, so the change away from pounds is also
    // written and sent.
    const struct {
        long row;
        long segment;
        const char* key;
        const char* value;
    } picks[] = {{0, 1, "UnitWeight", "Lb"},
                 {1, 1, "UnitDistance", "Mile"},
                 {2, 1, "UnitCalories", "kj"},
                 {3, 0, "UnitHeight", "Centimeter"},
                 {0, 2, "UnitWeight", "Stone"}};
    for (const auto& pick : picks) {
        // Taking the difference in waiting transfers shows that each pick sends exactly one
        // transfer, not one per store.
        const std::size_t before = defaultsSentToWatch();
        ASSERT_TRUE(unitRow(*units, pick.row)->segmentedControl()->userSelect(pick.segment));
        EXPECT_EQ(KVDefaults::standard().stringForKey(pick.key), pick.value);
        EXPECT_EQ(KVDefaults::group().stringForKey(pick.key), pick.value);
        EXPECT_EQ(defaultsSentToWatch() - before, 1u) << pick.key;
    }
}

TEST_F(SettingsScreenTest, UnitSegmentsTakeTheirWidthsAndShowTheirTitlesWhole) {
    // Each row gives its segment count and the width of each segment. The first row has 3 segments
    // of 50, so its control is 150 wide. The other rows have 2 segments of 75, which is also 150.
    const std::vector<std::pair<std::size_t, double>> rows = {{3, 50}, {2, 75}, {2, 75}, {2, 75}};
    const platform::Font segmentFont{"HelveticaNeue", 13};
    // Both languages are checked, so translated titles must fit in the same fixed widths.
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        platform::Locale::setSystemLanguages({language});
        // Reloading the string tables makes the new system language apply to screens built
        // afterwards.
        platform::Bundle::main().reloadStringTables();
        auto units = std::make_shared<SettingsUnitsViewController>();
        showStack({units}, 3);
        // Controls are matched to table rows by their order in the driver's list.
        const auto controls = driver_->findType("SegmentedControl");
        ASSERT_EQ(controls.size(), rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const auto& [count, width] = rows[row];
            const auto& segments = controls[row]["segments"];
            ASSERT_EQ(segments.size(), count) << row;
            EXPECT_DOUBLE_EQ(controls[row]["frame"][2].get<double>(), double(count) * width) << row;
            for (const auto& segment : segments) {
                const auto title = segment["title"].get<std::string>();
                EXPECT_DOUBLE_EQ(segment["width"].get<double>(), width) << title;
                // Each title, measured in the segment font, must leave at least 4 points of the
                // segment's width spare.
                EXPECT_LE(platform::TextMeasurer::sizeOfText(title, segmentFont).width, width - 4) << title;
            }
        }
    }
}

// The footer names the gesture that opens the unit menu on the set-logging screen: a press held on
// the weight field.
TEST_F(SettingsScreenTest, TheUnitsFooterTellsToHoldTheWeightField) {
    const std::vector<std::pair<std::string, std::string>> footers = {
        {"en",
         "You can quickly switch units on screen where you add new logs. Tap and hold text field where you "
         "enter weight to see the unit selection menu."},
        {"de",
         "Du kannst die Einheiten beim Eintragen schnell wechseln. Halte das Gewichtsfeld gedr\u00fcckt, um "
         "das Einheitenmen\u00fc zu sehen."},
    };
    // A new screen is built for each language, after its string tables are loaded.
    for (const auto& [language, footer] : footers) {
        SCOPED_TRACE(language);
        platform::Locale::setSystemLanguages({language});
        platform::Bundle::main().reloadStringTables();
        showStack({std::make_shared<SettingsUnitsViewController>()}, 3);
        EXPECT_TRUE(driver_->shows(footer));
    }
}

TEST_F(SettingsScreenTest, WorkoutSwitchesWriteTheirGroupKeysAndMostReachTheWatch) {
    auto workout = std::make_shared<SettingsWorkoutViewContoller>();
    showStack({workout}, 3);
    // A known weight is stored first, so turning calories on writes the flag directly instead of
    // asking for a weight.
    KVDefaults::group().setString("lastWeight", "80");
    // Each case names a switch cell member by pointer, its group key and how many transfers the
    // flip must add. The landscape graph and voice switches add none.
    const struct {
        std::shared_ptr<SettingsSwitchCell> SettingsWorkoutViewContoller::*cell;
        const char* key;
        std::size_t sentToWatch;
    } cases[] = {
        {&SettingsWorkoutViewContoller::timerAutostartSwitchCell, "TimerAutostart", 1},
        {&SettingsWorkoutViewContoller::lastBreaktimerSwitchCell, "LastBreaktimer", 1},
        {&SettingsWorkoutViewContoller::caloriesSwitchCell, "settingCalories", 1},
        {&SettingsWorkoutViewContoller::pastLogsSwitchCell, "workoutLastLogsSettings", 1},
        {&SettingsWorkoutViewContoller::sortLogsSwitchCell, "sortLogsSettings", 1},
        {&SettingsWorkoutViewContoller::graphInLandscapeSwitchCell, "graphRotateSettings", 0},
        {&SettingsWorkoutViewContoller::voiceSwitchCell, "voiceSettings", 0},
    };
    for (const auto& c : cases) {
        const std::size_t before = defaultsSentToWatch();
        // Reaches the cell through the member pointer, so one loop covers every switch.
        auto& cell = *((*workout).*c.cell);
        const bool wasOn = cell.switchView()->isOn();
        // Flips from whatever state the switch starts in, so the expected stored value is the
        // opposite of that state.
        cell.switchView()->userSetOn(!wasOn);
        EXPECT_EQ(KVDefaults::group().boolForKey(c.key), !wasOn) << c.key;
        EXPECT_EQ(defaultsSentToWatch() - before, c.sentToWatch) << c.key;
    }
    // After the sort switch has been flipped, the footer text for descending order must be shown.
    EXPECT_TRUE(
        driver_->shows("Logs are sorted in descending order. New logs at the top, old logs at the bottom of "
                       "the list."));
}

// Pushed from the Settings tab, the table fills the whole room between the bars, nothing below it.
TEST_F(SettingsScreenTest, WorkoutTableFillsTheRoomBetweenTheBars) {
    // Builds a tab bar holding a navigation controller instead of using showStack, so both bars
    // take their room from the window.
    auto settings = std::make_shared<SettingsViewController>();
    auto navigation = platform::NavigationController::create(settings);
    auto tabs = platform::TabBarController::create();
    tabs->setViewControllers({navigation});
    window_->setRootViewController(tabs);
    settle();
    auto workout = std::make_shared<SettingsWorkoutViewContoller>();
    navigation->pushViewController(workout, false);
    settle();
    // Forces layout so that the frames are final before they are read.
    window_->layoutIfNeeded();

    // Converts the view's bounds into window coordinates so they can be compared with the window's
    // edges.
    const platform::Rect room = workout->view()->convertRectToView(workout->view()->bounds(), window_.get());
    // The top edge sits 64 points down, 20 plus 44, and the bottom edge stops 49 above the
    // window's bottom.
    EXPECT_EQ(room.minY(), 20 + 44);
    EXPECT_EQ(room.maxY(), window_->bounds().height() - 49);
    // The table fills the whole view, so no room is left below it.
    EXPECT_EQ(workout->tableView->frame(), workout->view()->bounds());
}

TEST_F(SettingsScreenTest, CaloriesWithoutAKnownWeightAskForOneAndStoreNothing) {
    auto workout = std::make_shared<SettingsWorkoutViewContoller>();
    showStack({workout}, 3);
    allowHealth();
    // A stored weight of "0" counts as unknown, so switching calories on opens the weight form
    // instead of storing the flag.
    KVDefaults::group().setString("lastWeight", "0");
    workout->caloriesSwitchCell->switchView()->userSetOn(true);
    settle();
    EXPECT_FALSE(KVDefaults::group().boolForKey("settingCalories"));
    // The open form is recognised by the Weight text on screen.
    EXPECT_TRUE(driver_->shows("Weight"));
    // Cancelling the form turns the switch back off, so the switch and the store agree.
    ASSERT_TRUE(tapIdentified("cancel")) << driver_->lastResult().reason;
    EXPECT_FALSE(workout->caloriesSwitchCell->switchView()->isOn());
}

// A stored body weight that reads as nothing, or as no number, is no weight known.
TEST_F(SettingsScreenTest, CaloriesAskForAWeightWhileTheStoredOneReadsAsNone) {
    // Only "72.5" counts as a known weight. Every other stored value must open the form and leave
    // the flag false.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"0", false}, {"0.0", false}, {"0.000000", false}, {"0,0", false}, {"", false}, {"72.5", true}};
    allowHealth();
    for (const auto& [stored, known] : cases) {
        SCOPED_TRACE("lastWeight \"" + stored + "\"");
        // Resets the flag and builds a new screen each round, so one case's outcome does not carry
        // into the next.
        KVDefaults::group().setBool("settingCalories", false);
        KVDefaults::group().setString("lastWeight", stored);
        auto workout = std::make_shared<SettingsWorkoutViewContoller>();
        showStack({workout}, 3);
        workout->caloriesSwitchCell->switchView()->userSetOn(true);
        settle();
        EXPECT_EQ(KVDefaults::group().boolForKey("settingCalories"), known);
        EXPECT_EQ(driver_->shows("Weight"), !known);
        if (!known) {
            ASSERT_TRUE(tapIdentified("cancel")) << driver_->lastResult().reason;
            EXPECT_FALSE(workout->caloriesSwitchCell->switchView()->isOn());
        }
    }
}

TEST_F(SettingsScreenTest, AWeightSavedInTheFormTurnsCaloriesOn) {
    auto workout = std::make_shared<SettingsWorkoutViewContoller>();
    showStack({workout}, 3);
    allowHealth();
    // "0.0" reads as no weight, so the form is opened.
    KVDefaults::group().setString("lastWeight", "0.0");
    workout->caloriesSwitchCell->switchView()->userSetOn(true);
    settle();
    auto form = weightForm();
    ASSERT_TRUE(form);
    // The weight button is tapped first to bring up the picker. The picker event then chooses row
    // 72 in component 0.
    ASSERT_TRUE(driver_->tap(form->weightButton->id())) << driver_->lastResult().reason;
    auto event = platform::Event::of("pickerRow", form->weightPicker->id());
    event.component = 0;
    event.row = 72;
    ASSERT_TRUE(driver_->apply(event).accepted) << driver_->lastResult().reason;
    // Saving closes the form and must turn calories on in both stores and on the switch.
    ASSERT_TRUE(tapIdentified("save")) << driver_->lastResult().reason;
    EXPECT_FALSE(driver_->shows("Weight"));
    EXPECT_TRUE(KVDefaults::group().boolForKey("settingCalories"));
    EXPECT_TRUE(KVDefaults::standard().boolForKey("settingCalories"));
    EXPECT_TRUE(workout->caloriesSwitchCell->switchView()->isOn());
}

TEST_F(SettingsScreenTest, WorkoutRowsDependOnEditionAndDevice) {
    using Row = SettingsWorkoutViewContoller::Row;
    // Gives the row count for each edition and device. A tablet has exactly one row fewer than a
    // phone, and the landscape graph row is the one left out.
    const struct {
        const char* edition;
        bool tablet;
        std::size_t rows;
    } cases[] = {{KVConstants::kVeldeBundleID, false, 6},
                 {KVConstants::kVeldeBundleID, true, 5},
                 {KVConstants::kTorsaBundleID, false, 4},
                 {KVConstants::kTorsaBundleID, true, 3}};
    for (const auto& c : cases) {
        // rowsForCurrentEdition is static, so no screen is built; it reads the edition and device
        // set just above.
        useEdition(c.edition);
        platform::Device::setCurrent(c.tablet ? platform::Device::tablet() : platform::Device::phone());
        const auto rows = SettingsWorkoutViewContoller::rowsForCurrentEdition();
        EXPECT_EQ(rows.size(), c.rows) << c.edition << (c.tablet ? " tablet" : " phone");
        EXPECT_EQ(std::count(rows.begin(), rows.end(), Row::GraphOnLandscape), c.tablet ? 0 : 1);
    }
    // Puts the phone back so that later tests do not run as a tablet.
    platform::Device::setCurrent(platform::Device::phone());
}

// Every row's icon stands in the same box, so the titles begin in one column, whichever way the
// logs are sorted.
TEST_F(SettingsScreenTest, WorkoutRowsLineUpTheirIconsAndTitles) {
    // Covers all four combinations of device and sort order. The sort order is stored before the
    // screen is built.
    for (const bool tablet : {false, true}) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(std::string(tablet ? "tablet" : "phone") +
                         (descending ? ", descending" : ", ascending"));
            platform::Device::setCurrent(tablet ? platform::Device::tablet() : platform::Device::phone());
            KVDefaults::group().setBool("sortLogsSettings", descending);
            auto workout = std::make_shared<SettingsWorkoutViewContoller>();
            showStack({workout}, 3);
            auto& first = *workout->timerAutostartSwitchCell;
            // Each cell is laid out before its frames are read, and the first cell's frames are
            // the reference for the others.
            first.layoutIfNeeded();
            for (const auto& cell : {workout->pastLogsSwitchCell, workout->sortLogsSwitchCell,
                                     workout->caloriesSwitchCell, workout->lastBreaktimerSwitchCell}) {
                cell->layoutIfNeeded();
                EXPECT_EQ(cell->imageView()->frame(), first.imageView()->frame())
                    << cell->textLabel()->text();
                EXPECT_EQ(cell->textLabel()->frame().minX(), first.textLabel()->frame().minX())
                    << cell->textLabel()->text();
            }
        }
    }
    platform::Device::setCurrent(platform::Device::phone());
}

TEST_F(SettingsScreenTest, PreparationTimeIsPickedFromFiveToSixtySeconds) {
    useEdition(KVConstants::kTorsaBundleID);
    // 7 is not one of the picker's values, so no row matches it and the picker stays on row 0,
    // while the row label still shows the stored 7.
    KVDefaults::group().setInteger("TimerPreparation", 7);
    auto workout = std::make_shared<SettingsWorkoutViewContoller>();
    showStack({workout}, 3);
    EXPECT_TRUE(driver_->shows("7 sec"));
    workout->showPreparationTimePickerView();
    EXPECT_EQ(workout->timerPicker->pickerView->selectedRowInComponent(0), 0) << "no row chosen for 7";
    // Row 3 must store 20 seconds once Done is tapped.
    workout->timerPicker->pickerView->selectRow(3, 0);
    const std::size_t before = defaultsSentToWatch();
    workout->didTapDoneButton();
    settle();
    EXPECT_EQ(KVDefaults::group().integerForKey("TimerPreparation"), 20);
    // The preparation time is not sent to the watch, so the waiting count stays the same.
    EXPECT_EQ(defaultsSentToWatch(), before);
    EXPECT_TRUE(driver_->shows("20 sec"));
}

TEST_F(SettingsScreenTest, LanguageIsWrittenOnlyAfterBothConfirmationsAndChangesNothingBeforeTheNextStart) {
    // Index 5 is stored beforehand, and the screen must mark that row as selected.
    KVDefaults::standard().setInteger("Language", 5);
    showSettings();
    auto language = std::make_shared<SettingsLanguageViewController>();
    navigation_->pushViewController(language, false);
    settle();
    EXPECT_EQ(language->selectedLanguageIndexPath->row, 5);
    ASSERT_TRUE(driver_->tapText("Deutsch"));
    // changeLanguage asks first, and Cancel writes nothing.
    language->changeLanguage();
    ASSERT_TRUE(answerAlert("Cancel"));
    EXPECT_FALSE(KVDefaults::standard().boolForKey("LanguageChanged"));

    // Two alerts follow in turn. LanguageChanged is set only after the second OK, together with
    // index 1 and the "de" language list.
    language->changeLanguage();
    ASSERT_TRUE(answerAlert("OK"));
    EXPECT_FALSE(KVDefaults::standard().boolForKey("LanguageChanged"));
    ASSERT_TRUE(answerAlert("OK"));
    EXPECT_TRUE(KVDefaults::standard().boolForKey("LanguageChanged"));
    EXPECT_EQ(KVDefaults::standard().integerForKey("Language"), 1);
    EXPECT_EQ(KVDefaults::standard().arrayForKey("AppleLanguages"), platform::List{"de"});

    // Until the next start, the running app keeps English texts and English number formatting.
    ASSERT_TRUE(driver_->back());
    settle();
    EXPECT_TRUE(driver_->shows("Language"));
    EXPECT_TRUE(driver_->shows("General"));
    EXPECT_FALSE(driver_->shows("Sprache"));
    EXPECT_FALSE(driver_->shows("Allgemein"));
    EXPECT_EQ(platform::Locale::preferredLanguages().front(), "en");
    EXPECT_EQ(platform::NumberFormatter().stringFromNumber(18.5), "18.5");

    // After resetAll the stored language list applies: German comes first, decimals use a comma
    // and the UI strings are German.
    platform::UserDefaults::resetAll();
    EXPECT_EQ(platform::Locale::preferredLanguages().front(), "de");
    EXPECT_EQ(platform::NumberFormatter().stringFromNumber(18.5), "18,5");
    EXPECT_EQ(platform::LocalizedUI("Language", "Language"), "Sprache");
}
