/*
 * Checks that when a KVDefaults store cannot write a setting, the app undoes the change across
 * several screens: Units, general settings, Workout, preparation time, language, the conversion
 * unit page and the setup wizard's calories question. Each test seeds a value and shows the screen
 * through the SettingsScreenTest fixture. It calls makeUnwritable on the store that holds the key,
 * then drives the control as a user would and lets the UI settle or advance. It then expects the
 * stored value and the control to show the old value, expects defaultsSentToWatch to equal its
 * count taken just before the action, and expects statusMessage to equal kNotSaved.
 */
#include <filesystem>

#include "SettingsScreenTest.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "settings/PTSegmentedControlCell.h"
#include "settings/SettingsLanguageViewController.h"
#include "settings/SettingsSwitchCell.h"
#include "settings/SettingsUnitsViewController.h"
#include "settings/SettingsViewController.h"
#include "settings/SettingsWorkoutViewContoller.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/VXSetupWelcomeContoller.h"
#include "settings/VXUnitPageView.h"
#include "support/CoreTestSupport.h"

namespace {

// Compared as an exact string against statusMessage after every failed write in this file, so any
// change to the app's wording must be made here too.
constexpr const char* kNotSaved = "The setting was not saved: it could not be written. Please try again.";

// Looks up the row in section 0 of the Units table and casts it without a check, so the row must
// be a PTSegmentedControlCell; the first test uses row 0 for UnitWeight.
std::shared_ptr<PTSegmentedControlCell> unitRow(SettingsUnitsViewController& units, long row) {
    return std::static_pointer_cast<PTSegmentedControlCell>(
        units.tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
}

}  // namespace

// Either store failing takes the unit back in both, and the one that could write keeps the old
// unit in its file too.
TEST_F(SettingsScreenTest, AUnitTheStoresCannotWriteIsTakenBackAndNotSentToTheWatch) {
    // The first pass makes the standard store fail and the second makes the group store fail, so a
    // failure on either side of the two-store write is covered.
    for (const bool groupFails : {false, true}) {
        SCOPED_TRACE(groupFails ? "group store fails" : "standard store fails");
        // Both stores start at Kg and are synchronized, so the file and memory agree before the
        // screen reads them, and again on each pass.
        for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
            store->setString("UnitWeight", "Kg");
            ASSERT_TRUE(store->synchronize());
        }
        auto units = std::make_shared<SettingsUnitsViewController>();
        showStack({units}, 3);
        // Only one store is made unwritable; the other can still write, which is why the file
        // check after resetAll matters.
        auto& failing = groupFails ? KVDefaults::group() : KVDefaults::standard();
        makeUnwritable(failing);
        // Counted after the screen is shown, so anything sent during setup is not mistaken for a
        // send caused by the failed choice.
        const std::size_t before = defaultsSentToWatch();

        // userSelect returns whether the control took the choice; if segment 1 is refused, nothing
        // below would test a failed write.
        ASSERT_TRUE(unitRow(*units, 0)->segmentedControl()->userSelect(1));
        settle();

        EXPECT_EQ(KVDefaults::standard().stringForKey("UnitWeight"), "Kg");
        EXPECT_EQ(KVDefaults::group().stringForKey("UnitWeight"), "Kg");
        // Segment 0 is the Kg choice seeded above, so the control must be back on it.
        EXPECT_EQ(unitRow(*units, 0)->segmentedControl()->selectedSegmentIndex(), 0);
        EXPECT_EQ(defaultsSentToWatch(), before);
        EXPECT_EQ(statusMessage(), kNotSaved);
        // Clearing every store's memory makes the next read come from disk, which shows the
        // writable store did not keep the new unit in its file.
        platform::UserDefaults::resetAll();
        auto& written = groupFails ? KVDefaults::standard() : KVDefaults::group();
        EXPECT_EQ(written.stringForKey("UnitWeight"), "Kg") << "read again from its file";
        // Removes what sits at the failing store's file path before the next pass seeds both
        // stores again.
        std::filesystem::remove_all(failing.filePath());
    }
}

TEST_F(SettingsScreenTest, AGeneralSwitchTheStoreCannotWriteFlipsBackAndChangesNothing) {
    // Each case names a switch cell by pointer to member, the key it stores, whether that key is
    // in the group store, and the alert answer if flipping it asks first.
    struct Case {
        std::shared_ptr<SettingsSwitchCell> SettingsViewController::*cell;
        const char* key;
        bool group;
        const char* confirmation;  // the alert answer that stores the switch, if one is asked
    };
    const Case cases[] = {
        {&SettingsViewController::darkSchemeSwitchCell, "isDarkTheme", false, nullptr},
        {&SettingsViewController::autoLockSwitchCell, "autoScreenLock", false, nullptr},
        {&SettingsViewController::weekStartSwitchCell, "WeekStart", false, "OK"},
        {&SettingsViewController::watchInputSwitchCell, "kDigitalCrownInput", true, nullptr},
    };
    // autoScreenLock starts on, so its case tries to turn it off; the other keys start from
    // whatever their stores already hold.
    KVDefaults::standard().setBool("autoScreenLock", true);
    auto settings = showSettings();
    // Both stores stay unwritable for the whole loop because the watch input case writes to group
    // and the rest write to standard.
    makeUnwritable(KVDefaults::standard());
    makeUnwritable(KVDefaults::group());
    // Captured before any flip, so the end of the test can show the failed auto-lock change left
    // the idle timer as it was.
    const bool idleTimerDisabled = platform::Application::shared().isIdleTimerDisabled();
    for (const auto& c : cases) {
        auto& store = c.group ? KVDefaults::group() : KVDefaults::standard();
        auto& cell = *((*settings).*c.cell);
        // The old value is read from the store, and the switch is then checked to agree with it.
        const bool wasOn = store.boolForKey(c.key);
        const std::size_t before = defaultsSentToWatch();
        cell.switchView()->userSetOn(!wasOn);
        // Only the weekStart case asks first; answering OK is what makes it store, so without the
        // answer there would be no write to fail.
        if (c.confirmation) {
            ASSERT_TRUE(answerAlert(c.confirmation)) << c.key;
        }
        settle();
        EXPECT_EQ(store.boolForKey(c.key), wasOn) << c.key;
        EXPECT_EQ(cell.switchView()->isOn(), wasOn) << c.key;
        EXPECT_EQ(defaultsSentToWatch(), before) << c.key;
        EXPECT_EQ(statusMessage(), kNotSaved) << c.key;
    }
    // Side effects must not follow the failed flips: the dark scheme stays off, the idle timer
    // keeps its captured state and the week start label still reads Monday.
    EXPECT_FALSE(KVStyle::checkIfDarkTheme());
    EXPECT_EQ(platform::Application::shared().isIdleTimerDisabled(), idleTimerDisabled);
    EXPECT_EQ(settings->weekStartSwitchCell->textLabel()->text(), "Week start: Mon.");
}

TEST_F(SettingsScreenTest, AWorkoutSettingTheStoreCannotWriteIsTakenBackAndNotSentToTheWatch) {
    auto workout = std::make_shared<SettingsWorkoutViewContoller>();
    showStack({workout}, 3);
    KVDefaults::group().setString("lastWeight", "80");
    // Every key in the cases below is read from the group store, so only that store is made
    // unwritable.
    makeUnwritable(KVDefaults::group());
    const struct {
        std::shared_ptr<SettingsSwitchCell> SettingsWorkoutViewContoller::*cell;
        const char* key;
    } cases[] = {
        {&SettingsWorkoutViewContoller::timerAutostartSwitchCell, "TimerAutostart"},
        {&SettingsWorkoutViewContoller::lastBreaktimerSwitchCell, "LastBreaktimer"},
        {&SettingsWorkoutViewContoller::caloriesSwitchCell, "settingCalories"},
        {&SettingsWorkoutViewContoller::pastLogsSwitchCell, "workoutLastLogsSettings"},
        {&SettingsWorkoutViewContoller::sortLogsSwitchCell, "sortLogsSettings"},
        {&SettingsWorkoutViewContoller::graphInLandscapeSwitchCell, "graphRotateSettings"},
        {&SettingsWorkoutViewContoller::voiceSwitchCell, "voiceSettings"},
    };
    for (const auto& c : cases) {
        const std::size_t before = defaultsSentToWatch();
        auto& cell = *((*workout).*c.cell);
        // Here the old value comes from the switch itself, and the group store must still agree
        // with it after the failed write.
        const bool wasOn = cell.switchView()->isOn();
        cell.switchView()->userSetOn(!wasOn);
        settle();
        EXPECT_EQ(KVDefaults::group().boolForKey(c.key), wasOn) << c.key;
        EXPECT_EQ(cell.switchView()->isOn(), wasOn) << c.key;
        EXPECT_EQ(defaultsSentToWatch(), before) << c.key;
        EXPECT_EQ(statusMessage(), kNotSaved) << c.key;
    }
    // The ascending-order text must still be shown after the sortLogsSettings flip failed.
    EXPECT_TRUE(
        driver_->shows("Logs are sorted in ascending order. Old logs at the top, new logs at the bottom of "
                       "the list."));
}

TEST_F(SettingsScreenTest, APreparationTimeTheStoreCannotWriteKeepsTheTimeShown) {
    useEdition(KVConstants::kTorsaBundleID);
    // The seeded 10 seconds is what must still be stored and shown after the failed pick.
    KVDefaults::group().setInteger("TimerPreparation", 10);
    auto workout = std::make_shared<SettingsWorkoutViewContoller>();
    showStack({workout}, 3);
    makeUnwritable(KVDefaults::group());
    workout->showPreparationTimePickerView();
    // Row 3 of component 0 is picked and Done is tapped; the screen must go on showing 10 sec
    // rather than the picked row.
    workout->timerPicker->pickerView->selectRow(3, 0);
    workout->didTapDoneButton();
    settle();
    EXPECT_EQ(KVDefaults::group().integerForKey("TimerPreparation"), 10);
    EXPECT_TRUE(driver_->shows("10 sec"));
    EXPECT_EQ(statusMessage(), kNotSaved);
}

TEST_F(SettingsScreenTest, ALanguageTheStoreCannotWriteIsNotChosenAndNotSentToTheWatch) {
    // Language 5 with AppleLanguages set to en is the starting choice that tapping Deutsch tries
    // to replace.
    KVDefaults::standard().setInteger("Language", 5);
    KVDefaults::standard().setObject("AppleLanguages", platform::List{"en"});
    showSettings();
    auto language = std::make_shared<SettingsLanguageViewController>();
    navigation_->pushViewController(language, false);
    settle();
    // The store is made unwritable only after the language screen has been pushed and settled.
    makeUnwritable(KVDefaults::standard());
    const std::size_t before = defaultsSentToWatch();
    ASSERT_TRUE(driver_->tapText("Deutsch"));
    // changeLanguage is called after the tap, and each of the two alerts that follow is answered
    // OK before the outcome is checked.
    language->changeLanguage();
    ASSERT_TRUE(answerAlert("OK"));
    ASSERT_TRUE(answerAlert("OK"));

    // None of LanguageChanged, Language or AppleLanguages may change, so no part of the language
    // switch stays half written.
    EXPECT_FALSE(KVDefaults::standard().objectForKey("LanguageChanged"));
    EXPECT_EQ(KVDefaults::standard().integerForKey("Language"), 5);
    EXPECT_EQ(KVDefaults::standard().arrayForKey("AppleLanguages"), platform::List{"en"});
    EXPECT_EQ(defaultsSentToWatch(), before);
    EXPECT_EQ(statusMessage(), kNotSaved);
    // The selection goes back to row 5: its checkmark stays, and the tapped row 1 shows none.
    ASSERT_TRUE(language->selectedLanguageIndexPath);
    EXPECT_EQ(language->selectedLanguageIndexPath->row, 5);
    EXPECT_EQ(language->selectedIndex, 5);
    const auto checked = language->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(5, 0));
    const auto tapped = language->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(1, 0));
    EXPECT_EQ(checked->accessoryType(), platform::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(tapped->accessoryType(), platform::TableViewCellAccessoryType::None);
}

// The conversion's unit page takes a unit at once, as the Units screen does.
TEST_F(SettingsScreenTest, AUnitOfTheConversionPageTheStoreCannotWriteIsTakenBackAndNotSentToTheWatch) {
    KVDefaults::group().setString("UnitWeight", "Kg");
    ASSERT_TRUE(KVDefaults::group().synchronize());
    showSettings();
    // The conversion intro is shown over the settings navigation; its unit page sits three levels
    // down the welcome view's first subviews.
    auto introduction = std::make_shared<VXConvertWelcomeController>(navigation_);
    introduction->show();
    settle();
    const auto unitPage = std::dynamic_pointer_cast<VXUnitPageView>(
        introduction->welcomeView->subviews().front()->subviews().front()->subviews().front());
    // dynamic_pointer_cast gives null if that view is not a VXUnitPageView, so this stops the test
    // before any dereference.
    ASSERT_TRUE(unitPage);
    const auto weightRow = std::static_pointer_cast<PTSegmentedControlCell>(
        unitPage->tableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
    makeUnwritable(KVDefaults::group());
    const std::size_t before = defaultsSentToWatch();

    // Segment 1 is the change the unwritable group store must refuse; the control should return to
    // segment 0, the seeded Kg.
    ASSERT_TRUE(weightRow->segmentedControl()->userSelect(1));
    settle();

    EXPECT_EQ(KVDefaults::group().stringForKey("UnitWeight"), "Kg");
    EXPECT_EQ(weightRow->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(defaultsSentToWatch(), before);
    EXPECT_EQ(statusMessage(), kNotSaved);
}

// The wizard's answer on burned calories is a setting like the Workout screen's switch: when the
// store cannot write it, it is taken back, told, and the page stays for the answer again.
TEST_F(SettingsScreenTest, ACaloriesAnswerOfTheWizardTheStoreCannotWriteIsTakenBackAndItsPageStays) {
    KVDefaults::group().setString("lastWeight", "80");
    // One pass answers Yes and the other No, and settingCalories starts as the opposite answer, so
    // either answer tries to change it.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        KVDefaults::group().setBool("settingCalories", !yes);
        ASSERT_TRUE(KVDefaults::group().synchronize());
        showSettings();
        auto wizard = std::make_shared<VXSetupWelcomeContoller>(navigation_);
        wizard->show();
        settle();
        // Continue, Continue, No moves the wizard to page index 3, the calories question, with
        // half a second advanced after each tap.
        for (const char* answer : {"Continue", "Continue", "No"}) {
            ASSERT_TRUE(driver_->tapText(answer)) << answer;
            advance(0.5);
        }
        ASSERT_EQ(wizard->welcomeView->currentPageIndex(), 3);
        makeUnwritable(KVDefaults::group());

        ASSERT_TRUE(driver_->tapText(yes ? "Yes" : "No"));
        advance(0.5);

        // The stored answer stays the opposite of the tap, the page stays at index 3 and both
        // answers remain for another try.
        EXPECT_EQ(KVDefaults::group().boolForKey("settingCalories"), !yes);
        EXPECT_EQ(wizard->welcomeView->currentPageIndex(), 3);
        EXPECT_TRUE(driver_->shows("Yes") && driver_->shows("No"));
        EXPECT_EQ(statusMessage(), kNotSaved);
        // Before the next pass, the group file path is removed, the wizard view is taken off
        // screen and time is advanced so the next wizard starts alone.
        std::filesystem::remove_all(KVDefaults::group().filePath());
        wizard->welcomeView->removeFromSuperview();
        advance(10);
    }
}
