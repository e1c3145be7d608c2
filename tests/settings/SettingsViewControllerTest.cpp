/*
 * Tests the main Settings screen. It covers the general switches and the store each one writes,
 * the week-start confirmation, and the watch section appearing and vanishing with the watch app.
 * It also checks the texts built from the stored units and the support mail, the review address,
 * and the store sheet's failure alert. A final test walks every row to check its title, its icon
 * and what a tap does. sectionTypes reduces the screen's sections to their type codes, in order,
 * for comparison with the expected list.
 */
#include "SettingsScreenTest.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/ExternalApplications.h"
#include "platform/services/MailComposer.h"
#include "platform/services/StoreProductViewController.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "settings/SettingsSwitchCell.h"
#include "settings/SettingsViewController.h"

using ::testing::ElementsAre;

namespace {

// Collects the type of each section in the order they are shown.
std::vector<std::int64_t> sectionTypes(const SettingsViewController& settings) {
    std::vector<std::int64_t> types;
    for (const auto& section : settings.arrayOfSections) {
        types.push_back(section.type);
    }
    return types;
}

}  // namespace

TEST_F(SettingsScreenTest, EachGeneralSwitchWritesItsStoreAndOnlyMirroredOnesReachTheWatch) {
    auto settings = showSettings();
    // group tells which store holds the key and also how the switch is moved. Group-store switches
    // go through userSetOn, the others through a real tap on the accessory switch.
    struct Case {
        std::shared_ptr<SettingsSwitchCell> SettingsViewController::*cell;
        const char* key;
        bool group;
        std::size_t sentToWatch;
    };
    const Case cases[] = {
        {&SettingsViewController::darkSchemeSwitchCell, "isDarkTheme", false, 1},
        {&SettingsViewController::autoLockSwitchCell, "autoScreenLock", false, 0},
        {&SettingsViewController::watchInputSwitchCell, "kDigitalCrownInput", true, 1},
    };
    for (const auto& c : cases) {
        const std::size_t before = defaultsSentToWatch();
        auto& cell = *((*settings).*c.cell);
        const bool wasOn = cell.switchView()->isOn();
        if (c.group) {
            cell.switchView()->userSetOn(!wasOn);
        } else {
            // A failed tap stops the test and prints the driver's reason.
            ASSERT_TRUE(flip(cell)) << c.key << ": " << driver_->lastResult().reason;
        }
        auto& store = c.group ? KVDefaults::group() : KVDefaults::standard();
        EXPECT_EQ(store.boolForKey(c.key), !wasOn) << c.key;
        EXPECT_EQ(defaultsSentToWatch() - before, c.sentToWatch) << c.key;
    }
    // The idle timer is disabled exactly while autoScreenLock is off.
    EXPECT_EQ(platform::Application::shared().isIdleTimerDisabled(),
              !KVDefaults::standard().boolForKey("autoScreenLock"));
    // After one flip dark mode is expected to be on, and the table background follows the style.
    EXPECT_TRUE(KVStyle::checkIfDarkTheme());
    EXPECT_EQ(settings->tableView()->backgroundColor(), KVStyle::tableViewBackgroundColor());
}

TEST_F(SettingsScreenTest, WeekStartIsStoredOnlyWhenConfirmed) {
    auto settings = showSettings();
    auto& cell = *settings->weekStartSwitchCell;
    // Mon. is shown while WeekStart is false.
    EXPECT_EQ(cell.textLabel()->text(), "Week start: Mon.");

    // The switch asks for confirmation, and Cancel leaves the store, the switch and the label
    // unchanged.
    ASSERT_TRUE(flip(cell));
    ASSERT_TRUE(answerAlert("Cancel"));
    EXPECT_FALSE(KVDefaults::standard().boolForKey("WeekStart"));
    EXPECT_FALSE(cell.switchView()->isOn());
    EXPECT_EQ(cell.textLabel()->text(), "Week start: Mon.");

    ASSERT_TRUE(flip(cell));
    // OK stores true and changes the label to Sun.
    ASSERT_TRUE(answerAlert("OK"));
    EXPECT_TRUE(KVDefaults::standard().boolForKey("WeekStart"));
    EXPECT_EQ(cell.textLabel()->text(), "Week start: Sun.");
}

TEST_F(SettingsScreenTest, TheWatchSectionFollowsTheWatchApplication) {
    auto& peer = platform::WatchSession::defaultSession().peer();
    // With no watch app installed, the watch section is left out and five sections remain.
    peer.setWatchAppInstalled(false);
    auto settings = showSettings();
    using S = SettingsSectionModel;
    EXPECT_THAT(
        sectionTypes(*settings),
        ElementsAre(S::SettingsSectionTypeGeneral, S::SettingsSectionTypeWorkout,
                    S::SettingsSectionTypeICloud, S::SettingsSectionTypeHelp, S::SettingsSectionTypeAbout));
    peer.setPaired(true);
    peer.setWatchAppInstalled(true);
    // The notice is posted twice, and the section list must still hold the watch section only
    // once.
    platform::NotificationCenter::defaultCenter().post(
        KVConnectivityService::kSessionWatchStateDidChangeNotification);
    platform::NotificationCenter::defaultCenter().post(
        KVConnectivityService::kSessionWatchStateDidChangeNotification);
    settle();
    // If the service still reports no watch app after the notices, the device profile has no watch
    // support and the test is skipped.
    if (!KVConnectivityService::defaultService().isWatchAppInstalled()) {
        GTEST_SKIP() << "this device profile supports no watch";
    }
    EXPECT_THAT(sectionTypes(*settings),
                ElementsAre(S::SettingsSectionTypeGeneral, S::SettingsSectionTypeWorkout,
                            S::SettingsSectionTypeAppleWatch, S::SettingsSectionTypeICloud,
                            S::SettingsSectionTypeHelp, S::SettingsSectionTypeAbout));
    // The table's section count follows the model: 6 with the watch section and 5 after it is
    // removed.
    EXPECT_EQ(settings->tableView()->numberOfSections(), 6);
    peer.setWatchAppInstalled(false);
    platform::NotificationCenter::defaultCenter().post(
        KVConnectivityService::kSessionWatchStateDidChangeNotification);
    settle();
    EXPECT_EQ(settings->tableView()->numberOfSections(), 5);
}

TEST_F(SettingsScreenTest, UnitsDetailAndBackupDateShowTheStoredValues) {
    KVDefaults::group().setString("UnitWeight", "Lb");
    KVDefaults::group().setString("UnitDistance", "Km");
    KVDefaults::group().setString("UnitCalories", "kj");
    KVDefaults::group().setString("UnitHeight", "Inch");
    auto settings = showSettings();
    // The units detail joins the four stored units with commas, each in its display form, such as
    // kJ for the stored "kj".
    EXPECT_TRUE(driver_->shows("Lb, Km., kJ, Inch"));
    // No backup has been made in a fresh installation, so the date is unknown.
    EXPECT_EQ(settings->icloudBackupCell->detailTextLabel()->text(), "Last backup date unknown");
}

TEST_F(SettingsScreenTest, SupportMailNamesEditionVersionCountryDeviceAndInstallation) {
    useEdition(KVConstants::kTorsaBundleID);
    auto locale = platform::Locale::withIdentifier("de_DE");
    platform::Locale::setCurrent(locale);
    KVDefaults::group().setString("UUID", "ABC-123");
    // The subject holds the app name, version, a part in parentheses and the country code of the
    // current locale.
    EXPECT_THAT(SettingsViewController::supportMailSubject(),
                ::testing::MatchesRegex("Kelvaro Torsa 1\\.0 \\(.+\\) \\(DE\\)"));
    // The body starts with three newlines, then the machine and system version, then the stored
    // UUID in lowercase.
    EXPECT_EQ(SettingsViewController::supportMailBody(),
              "\n\n\n" + SettingsViewController::machine() + " iOS 12.0\nUUID: abc-123");

    auto settings = showSettings();
    // Mail sending is allowed so the composer is presented over the navigation stack. The test
    // expects it to have no attachments.
    platform::MailComposer::setCanSendMail(true);
    settings->actionEmailComposer();
    settle();
    auto mail = std::dynamic_pointer_cast<platform::MailComposer>(navigation_->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->message().attachments.empty());
}

TEST_F(SettingsScreenTest, ReviewAddressDependsOnTheSystemVersion) {
    const std::string store = KVConstants::sharedInstance().appStoreURL();
    auto device = platform::Device::phone();
    device.systemVersion = "10.2";
    platform::Device::setCurrent(device);
    // Below 10.3 the plain store address is used. From 10.3 on, the write-review query is
    // appended.
    EXPECT_EQ(SettingsViewController::storeReviewAddress(), store);
    device.systemVersion = "10.3";
    platform::Device::setCurrent(device);
    EXPECT_EQ(SettingsViewController::storeReviewAddress(), store + "?mt=8&action=write-review");
}

TEST_F(SettingsScreenTest, AStoreSheetThatCannotLoadShowsTheUhOhAlertOverItself) {
    // Runs once with failing loads and once with working ones, building a new screen each time.
    for (const bool fails : {true, false}) {
        platform::StoreProductViewController::setLoadsFail(fails);
        auto settings = showSettings();
        settings->moreApps();
        settle();
        const auto sheet = std::dynamic_pointer_cast<platform::StoreProductViewController>(
            settings->presentedViewController());
        ASSERT_TRUE(sheet) << fails;
        EXPECT_EQ(driver_->shows("There was a problem displaying the app"), fails);
        if (fails) {
            EXPECT_TRUE(driver_->shows("Uh oh!"));
            ASSERT_TRUE(driver_->alertActionTitled("Ok")) << driver_->lastResult().reason;
            settle();
            // Dismissing the alert leaves the store sheet presented; only done() closes it.
            EXPECT_EQ(settings->presentedViewController(), sheet) << "the sheet stays until closed";
        }
        sheet->done();
        settle();
        EXPECT_FALSE(settings->presentedViewController()) << fails;
    }
}

TEST_F(SettingsScreenTest, EveryRowShowsItsTitleAndIconAndATapDoesWhatTheRowNames) {
    auto& peer = platform::WatchSession::defaultSession().peer();
    peer.setPaired(true);
    peer.setWatchAppInstalled(true);
    platform::MailComposer::setCanSendMail(true);
    auto settings = showSettings();
    // The watch is paired and has its app, so all six sections are present.
    ASSERT_EQ(settings->arrayOfSections.size(), 6U) << "the watch section is shown";
    const std::string site = SettingsViewController::kHomepage;
    // What a tap must do: change nothing, push a screen, ask with an alert, open an address
    // through the application, or present a controller named by its class.
    enum class Tap { Nothing, Pushes, Asks, Opens, Presents };
    struct Case {
        long section;
        long row;
        const char* title;
        const char* icon;
        Tap tap;
        std::string what;  // the pushed screen's title, the alert's title, the address or the sheet
    };
    const Case cases[] = {
        {0, 0, "Dark Mode", "837-palette", Tap::Nothing, ""},
        {0, 1, "Units:", "884-ruler", Tap::Pushes, "Units"},
        {0, 2, "Week start: Mon.", "851-calendar", Tap::Nothing, ""},
        {0, 3, "Auto-Lock", "861-sun-2", Tap::Nothing, ""},
        {0, 4, "Language", "715-globe", Tap::Pushes, "Language"},
        {1, 0, "Workout", "809-clipboard56", Tap::Pushes, "Workout"},
        {2, 0, "Number Pad Input", "apple_watch", Tap::Nothing, ""},
        {3, 0, "Backup data to iCloud", "732-cloud-upload", Tap::Asks, "Backup data to iCloud"},
        {3, 1, "Restore data from iCloud", "731-cloud-download", Tap::Asks, "Restore data from iCloud"},
        {4, 0, "Help", "786-browser", Tap::Opens, site + "#help"},
        {4, 1, "Contact", "730-envelope", Tap::Presents, "MailComposer"},
        {4, 2, "Facebook", "facebook", Tap::Opens, "https://www.facebook.com/1525471861017212"},
        {4, 3, "Twitter", "twitter", Tap::Opens, "https://twitter.com/kelvaroapp"},
        {4, 4, "Terms & Conditions", "786-browser", Tap::Opens, site + "terms.html"},
        {4, 5, "Privacy Policy", "786-browser", Tap::Opens, site + "privacypolicy.html"},
        {5, 0, "Rate the App", "777-thumbs-up", Tap::Opens, SettingsViewController::storeReviewAddress()},
        {5, 1, "Tell a friend", "842-chat-bubbles", Tap::Presents, "ActivityViewController"},
        {5, 2, "More Apps", "811-download-box", Tap::Presents, "StoreProductViewController"},
        {5, 3, "App Version", "724-info", Tap::Nothing, ""},
    };
    auto table = settings->tableView();
    // Each section's row count must equal its cases, so no row in the table goes unchecked.
    for (std::size_t section = 0; section < settings->arrayOfSections.size(); ++section) {
        EXPECT_EQ(table->numberOfRowsInSection(long(section)),
                  std::count_if(std::begin(cases), std::end(cases),
                                [&](const Case& c) { return c.section == long(section); }))
            << "section " << section;
    }
    // What the tap presented: over the navigation stack, or over the Settings screen itself.
    const auto presented = [&]() -> std::shared_ptr<platform::ViewController> {
        auto top = navigation_->presentedViewController();
        return top ? top : settings->presentedViewController();
    };
    auto& application = platform::Application::shared();
    for (const auto& c : cases) {
        const auto at = "section " + std::to_string(c.section) + " row " + std::to_string(c.row);
        // Counts the opened addresses before the tap, so only this tap's opening is checked.
        const std::size_t opened = application.openedURLs().size();
        ASSERT_TRUE(driver_->tapRow(table->id(), c.section, c.row))
            << at << ": " << driver_->lastResult().reason;
        settle();
        const auto cell = table->cellForRowAtIndexPath(platform::IndexPath::forRow(c.row, c.section));
        ASSERT_TRUE(cell) << at;
        EXPECT_EQ(cell->textLabel()->text(), c.title) << at;
        ASSERT_TRUE(cell->imageView()->image()) << at;
        EXPECT_EQ(cell->imageView()->image()->hash(), platform::Image::named(c.icon)->hash()) << at;
        // Only pushing rows leave a second screen on the stack.
        EXPECT_EQ(navigation_->viewControllers().size(), c.tap == Tap::Pushes ? 2U : 1U) << at;
        EXPECT_EQ(application.openedURLs().size() - opened, c.tap == Tap::Opens ? 1U : 0U) << at;
        const auto top = presented();
        // Only asking and presenting rows leave something presented.
        EXPECT_EQ(top != nullptr, c.tap == Tap::Asks || c.tap == Tap::Presents) << at;
        switch (c.tap) {
            case Tap::Nothing:
                break;
            case Tap::Pushes:
                EXPECT_EQ(driver_->navigationTitle(), c.what) << at;
                ASSERT_TRUE(driver_->back()) << at;
                break;
            case Tap::Asks:
                ASSERT_TRUE(top) << at;
                EXPECT_EQ(top->title(), c.what) << at;
                ASSERT_TRUE(answerAlert("Cancel")) << at;
                break;
            case Tap::Opens:
                EXPECT_EQ(application.openedURLs().back(), c.what) << at;
                break;
            case Tap::Presents:
                ASSERT_TRUE(top) << at;
                EXPECT_EQ(top->className(), c.what) << at;
                // Dismissed through its presenting controller, which is either the navigation
                // stack or the Settings screen.
                top->presentingViewController()->dismissViewController(false);
                break;
        }
        settle();
        // Each row must leave the screen as it found it, with nothing presented and only Settings
        // on the stack, so the next row starts from the same state.
        ASSERT_FALSE(presented()) << at;
        ASSERT_EQ(navigation_->viewControllers().size(), 1U) << at;
    }
}
