#include "SettingsScreenTest.h"

#include <gmock/gmock.h>

#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Device.h"
#include "platform/services/ExternalApplications.h"
#include "platform/services/MailComposer.h"
#include "platform/services/StoreProductViewController.h"
#include "platform/services/WatchPeer.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "settings/SettingsSwitchCell.h"
#include "settings/SettingsViewController.h"

using ::testing::ElementsAre;

namespace {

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
            ASSERT_TRUE(flip(cell)) << c.key << ": " << driver_->lastResult().reason;
        }
        auto& store = c.group ? KVDefaults::group() : KVDefaults::standard();
        EXPECT_EQ(store.boolForKey(c.key), !wasOn) << c.key;
        EXPECT_EQ(defaultsSentToWatch() - before, c.sentToWatch) << c.key;
    }
    EXPECT_EQ(platform::Application::shared().isIdleTimerDisabled(),
              !KVDefaults::standard().boolForKey("autoScreenLock"));
    EXPECT_TRUE(KVStyle::checkIfDarkTheme());
    EXPECT_EQ(settings->tableView()->backgroundColor(), KVStyle::tableViewBackgroundColor());
}

TEST_F(SettingsScreenTest, WeekStartIsStoredOnlyWhenConfirmed) {
    auto settings = showSettings();
    auto& cell = *settings->weekStartSwitchCell;
    EXPECT_EQ(cell.textLabel()->text(), "Week start: Mon.");

    ASSERT_TRUE(flip(cell));
    ASSERT_TRUE(answerAlert("Cancel"));
    EXPECT_FALSE(KVDefaults::standard().boolForKey("WeekStart"));
    EXPECT_FALSE(cell.switchView()->isOn());
    EXPECT_EQ(cell.textLabel()->text(), "Week start: Mon.");

    ASSERT_TRUE(flip(cell));
    ASSERT_TRUE(answerAlert("OK"));
    EXPECT_TRUE(KVDefaults::standard().boolForKey("WeekStart"));
    EXPECT_EQ(cell.textLabel()->text(), "Week start: Sun.");
}

TEST_F(SettingsScreenTest, TheWatchSectionFollowsTheWatchApplication) {
    auto& peer = platform::WatchSession::defaultSession().peer();
    peer.setWatchAppInstalled(false);
    auto settings = showSettings();
    using S = SettingsSectionModel;
    EXPECT_THAT(
        sectionTypes(*settings),
        ElementsAre(S::SettingsSectionTypeGeneral, S::SettingsSectionTypeWorkout,
                    S::SettingsSectionTypeICloud, S::SettingsSectionTypeHelp, S::SettingsSectionTypeAbout));
    peer.setPaired(true);
    peer.setWatchAppInstalled(true);
    platform::NotificationCenter::defaultCenter().post(
        KVConnectivityService::kSessionWatchStateDidChangeNotification);
    platform::NotificationCenter::defaultCenter().post(
        KVConnectivityService::kSessionWatchStateDidChangeNotification);
    settle();
    if (!KVConnectivityService::defaultService().isWatchAppInstalled()) {
        GTEST_SKIP() << "this device profile supports no watch";
    }
    EXPECT_THAT(sectionTypes(*settings),
                ElementsAre(S::SettingsSectionTypeGeneral, S::SettingsSectionTypeWorkout,
                            S::SettingsSectionTypeAppleWatch, S::SettingsSectionTypeICloud,
                            S::SettingsSectionTypeHelp, S::SettingsSectionTypeAbout));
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
    EXPECT_TRUE(driver_->shows("Lb, Km., kJ, Inch"));
    EXPECT_EQ(settings->icloudBackupCell->detailTextLabel()->text(), "Last backup date unknown");
}

TEST_F(SettingsScreenTest, SupportMailNamesEditionVersionCountryDeviceAndInstallation) {
    useEdition(KVConstants::kTorsaBundleID);
    auto locale = platform::Locale::withIdentifier("de_DE");
    platform::Locale::setCurrent(locale);
    KVDefaults::group().setString("UUID", "ABC-123");
    EXPECT_THAT(SettingsViewController::supportMailSubject(),
                ::testing::MatchesRegex("Kelvaro Torsa 1\\.0 \\(.+\\) \\(DE\\)"));
    EXPECT_EQ(SettingsViewController::supportMailBody(),
              "\n\n\n" + SettingsViewController::machine() + " iOS 12.0\nUUID: abc-123");

    auto settings = showSettings();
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
    EXPECT_EQ(SettingsViewController::storeReviewAddress(), store);
    device.systemVersion = "10.3";
    platform::Device::setCurrent(device);
    EXPECT_EQ(SettingsViewController::storeReviewAddress(), store + "?mt=8&action=write-review");
}

TEST_F(SettingsScreenTest, AStoreSheetThatCannotLoadShowsTheUhOhAlertOverItself) {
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
            EXPECT_EQ(settings->presentedViewController(), sheet) << "the sheet stays until closed";
        }
        sheet->done();
        settle();
        EXPECT_FALSE(settings->presentedViewController()) << fails;
    }
}
