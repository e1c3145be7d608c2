#include "settings/SettingsViewController.h"

#include <cctype>
#include <variant>

#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabaseFix.h"
#include "core/KVDefaults.h"
#include "core/KVReview.h"
#include "core/KVStyle.h"
#include "core/KVSupportMail.h"
#include "core/KVTableSettings.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Device.h"
#include "platform/services/ActivityType.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/Analytics.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/ExternalApplications.h"
#include "platform/services/MailComposer.h"
#include "platform/services/Reachability.h"
#include "platform/services/StoreProductViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Window.h"
#include "settings/SettingsLanguageViewController.h"
#include "settings/SettingsRowStyle.h"
#include "settings/SettingsStyleObserver.h"
#include "settings/SettingsSwitchCell.h"
#include "settings/SettingsUnitsViewController.h"
#include "settings/SettingsWorkoutViewContoller.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/WeakCall.h"

namespace {

using Section = SettingsSectionModel;

constexpr double kSettingsRowHeight = 44;
constexpr const char* kCellIdentifier = "Cell";

struct RowText {
    const char* key;  // null: shown as is
    const char* text;
    const char* icon;
};

std::string textOf(const RowText& row) {
    return row.key ? platform::LocalizedUI(row.key, row.text) : row.text;
}

// The rows of the sections whose rows share one reusable cell; fixed cells have no entry here.
const RowText* reusableRow(std::int64_t type, long row) {
    static const RowText general[] = {
        {}, {"Units", "Units", "884-ruler"}, {}, {}, {"Language", "Language", "715-globe"}};
    static const RowText help[] = {{},
                                   {"Contact", "Contact", "730-envelope"},
                                   {nullptr, "Facebook", "facebook"},
                                   {nullptr, "Twitter", "twitter"}};
    static const RowText about[] = {{"RateApp", "Rate the App", "777-thumbs-up"},
                                    {"TellAFriend", "Tell a friend", "842-chat-bubbles"},
                                    {"MoreApps", "More Apps", "811-download-box"},
                                    {"Version", "App Version", "724-info"}};
    static const RowText workout{"WORKOUT", "Workout", "809-clipboard56"};
    switch (type) {
        case Section::SettingsSectionTypeGeneral:
            return (row == 1 || row == 4) ? &general[row] : nullptr;
        case Section::SettingsSectionTypeWorkout:
            return &workout;
        case Section::SettingsSectionTypeHelp:
            return (row >= 1 && row <= 3) ? &help[row] : nullptr;
        case Section::SettingsSectionTypeAbout:
            return (row >= 0 && row <= 3) ? &about[row] : nullptr;
        default:
            return nullptr;
    }
}

long rowsOfType(std::int64_t type) {
    static const long rows[] = {5, 1, 1, 2, 6, 4};
    return type >= 0 && type <= 5 ? rows[type] : 0;
}

std::optional<std::string> headerOfType(std::int64_t type) {
    switch (type) {
        case Section::SettingsSectionTypeGeneral:
            return platform::LocalizedUI("General", "General");
        case Section::SettingsSectionTypeAppleWatch:
            return "Apple Watch";
        case Section::SettingsSectionTypeICloud:
            return "iCloud";
        case Section::SettingsSectionTypeHelp:
            return platform::LocalizedUI("Help", "Help");
        default:
            return std::nullopt;
    }
}

std::string unitsDetail() {
    std::string detail;
    for (const char* key : {"UnitWeight", "UnitDistance", "UnitCalories", "UnitHeight"}) {
        const auto unit = KVDefaults::group().stringForKey(key).value_or("");
        detail += (detail.empty() ? "" : ", ") + platform::LocalizedUI(unit, unit);
    }
    return detail;
}

std::string backupDetail() {
    const auto date = KVDefaults::standard().dateForKey("icloudBackupDate");
    if (!date) {
        return platform::LocalizedUI("iCloudNoBackup", "Last backup date unknown");
    }
    const auto day = platform::DateFormatter::withStyles(platform::DateFormatterStyle::Medium,
                                                         platform::DateFormatterStyle::None);
    const auto time = platform::DateFormatter::withStyles(platform::DateFormatterStyle::None,
                                                          platform::DateFormatterStyle::Medium);
    return platform::stringWithFormat(platform::LocalizedUI("iCloudLastBackup", "Last backup on %@"),
                                      {day.stringFromDate(*date) + " " + time.stringFromDate(*date)});
}

std::string editionName() {
    auto& constants = KVConstants::sharedInstance();
    if (constants.isKelvaroVelde()) {
        return "Kelvaro Velde";
    }
    if (constants.isKelvaroOstra()) {
        return "Kelvaro";
    }
    if (constants.isKelvaroNinfaVelde()) {
        return "Kelvaro Velde Ninfa";
    }
    if (constants.isKelvaroNinfaOstra()) {
        return "Kelvaro Ninfa";
    }
    return constants.isKelvaroTorsa() ? "Kelvaro Torsa" : "";
}

std::string lowerCase(std::string text) {
    for (auto& c : text) {
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string homepageHost() {
    std::string host = SettingsViewController::kHomepage;
    host = host.substr(host.find("//") + 2);
    return host.substr(0, host.find('/'));
}

}  // namespace

void SettingsViewController::viewDidLoad() {
    auto self = sharedAs<SettingsViewController>();
    setupSections();
    observations_.push_back(observeStyleChanges(self));
    auto& center = platform::NotificationCenter::defaultCenter();
    observations_.push_back(center.addObserver(
        KVConnectivityService::kSessionWatchStateDidChangeNotification,
        [call = weakCall(self, &SettingsViewController::sessionWatchStateDidChangeNotification)](
            const auto&) { call(); }));
    observations_.push_back(center.addObserver(
        "CaloriesWeightEntered",
        [call = weakCall(self, &SettingsViewController::receiveNotification)](const auto&) { call(); }));
    platform::Analytics::logEvent("Selected View: Settings");
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    tableView()->registerCell(kCellIdentifier, [] {
        return platform::TableViewCell::create(platform::TableViewCellStyle::Value1, kCellIdentifier);
    });
    setTitle(platform::LocalizedUI("Settings", "Settings"));
    navigationItem()->setBackBarButtonItem(platform::BarButtonItem::withTitle(
        platform::LocalizedUI("BackButton", "Back"), platform::BarButtonItemStyle::Plain, {}));
    makeFixedCells();
    weekStartSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey("WeekStart"));
    refreshWeekStartLabel();
    autoLockSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey("autoScreenLock"));
}

void SettingsViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    setupSections();
    refreshBackupDetail();
    tableView()->reloadData();
    darkSchemeSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey(KVStyle::kDarkThemeKey));
}

void SettingsViewController::viewWillDisappear(bool animated) {
    platform::TableViewController::viewWillDisappear(animated);
    if (hud) {
        if (auto navigation = navigationController()) {
            platform::ProgressOverlay::hideFor(*navigation->view(), true);
        }
    }
}

unsigned SettingsViewController::supportedInterfaceOrientations() const {
    return platform::Device::current().isTablet() ? platform::InterfaceOrientationMaskLandscape
                                                  : platform::InterfaceOrientationMaskPortrait;
}

void SettingsViewController::makeFixedCells() {
    auto self = sharedAs<SettingsViewController>();
    darkSchemeSwitchCell = SettingsSwitchCell::create(
        "837-palette", platform::LocalizedUI("GetVeldeVersionAlert09", "Dark Mode"),
        weakCall(self, &SettingsViewController::darkSchemeSwitchChanged));
    weekStartSwitchCell = SettingsSwitchCell::create(
        "851-calendar", "", weakCall(self, &SettingsViewController::weekStartSwitched));
    autoLockSwitchCell =
        SettingsSwitchCell::create("861-sun-2", platform::LocalizedUI("AutoLock", "Auto-Lock"),
                                   weakCall(self, &SettingsViewController::autoLockSwitched));
    watchInputSwitchCell = SettingsSwitchCell::create(
        "apple_watch", "", weakCall(self, &SettingsViewController::watchInputSwitched));
    icloudBackupCell =
        makeTwoLineCell(platform::LocalizedUI("iCloudBackup", "Backup data to iCloud"), "732-cloud-upload");
    icloudRestoreCell = makeTwoLineCell(platform::LocalizedUI("iCloudRestore", "Restore data from iCloud"),
                                        "731-cloud-download");
    homepageCell = makeTwoLineCell(platform::LocalizedUI("Help", "Help"), "786-browser");
    homepageCell->detailTextLabel()->setText(homepageHost());
    termsCell =
        makeTwoLineCell(platform::LocalizedUI("TermsConditions", "Terms & Conditions"), "786-browser");
    privacyCell = makeTwoLineCell(platform::LocalizedUI("PrivacyPolicy", "Privacy Policy"), "786-browser");
    for (const auto& cell : {homepageCell, termsCell, privacyCell}) {
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    }
    refreshBackupDetail();
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::makeTwoLineCell(const std::string& title,
                                                                                 const std::string& icon) {
    auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, "");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    cell->detailTextLabel()->setFont(
        KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(12, false)));
    SettingsRowStyle::setIcon(*cell, icon);
    SettingsRowStyle::applyTheme(*cell);
    return cell;
}

void SettingsViewController::setupSections() {
    arrayOfSections.clear();
    isWatchAppInstalled = KVConnectivityService::defaultService().isWatchAppInstalled();
    arrayOfSections.emplace_back(Section::SettingsSectionTypeGeneral);
    arrayOfSections.emplace_back(Section::SettingsSectionTypeWorkout);
    if (isWatchAppInstalled) {
        arrayOfSections.emplace_back(Section::SettingsSectionTypeAppleWatch);
    }
    arrayOfSections.emplace_back(Section::SettingsSectionTypeICloud);
    arrayOfSections.emplace_back(Section::SettingsSectionTypeHelp);
    arrayOfSections.emplace_back(Section::SettingsSectionTypeAbout);
}

long SettingsViewController::numberOfSections(platform::TableView&) {
    return long(arrayOfSections.size());
}

long SettingsViewController::numberOfRowsInSection(platform::TableView&, long section) {
    return section < long(arrayOfSections.size()) ? rowsOfType(arrayOfSections[std::size_t(section)].type)
                                                  : 0;
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    const std::int64_t type = arrayOfSections.at(std::size_t(indexPath.section)).type;
    if (auto cell = fixedCell(type, indexPath.row)) {
        return cell;
    }
    return reusableCell(tableView, type, indexPath.row);
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::fixedCell(std::int64_t type, long row) {
    switch (type) {
        case Section::SettingsSectionTypeGeneral:
            return row == 0   ? darkSchemeSwitchCell
                   : row == 2 ? weekStartSwitchCell
                   : row == 3 ? autoLockSwitchCell
                              : nullptr;
        case Section::SettingsSectionTypeAppleWatch:
            return watchInputSwitchCell;
        case Section::SettingsSectionTypeICloud:
            return row == 0 ? icloudBackupCell : icloudRestoreCell;
        case Section::SettingsSectionTypeHelp:
            return row == 0 ? homepageCell : row == 4 ? termsCell : row == 5 ? privacyCell : nullptr;
        default:
            return nullptr;
    }
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::reusableCell(platform::TableView& tableView,
                                                                              std::int64_t type, long row) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, platform::IndexPath::forRow(row, 0));
    const RowText* text = reusableRow(type, row);
    cell->textLabel()->setText(text ? textOf(*text) : "");
    cell->textLabel()->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    cell->detailTextLabel()->setFont(
        KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(16, false)));
    cell->detailTextLabel()->setText("");
    SettingsRowStyle::setIcon(*cell, text ? text->icon : "");
    SettingsRowStyle::applyTheme(*cell);
    const bool isVersionRow = type == Section::SettingsSectionTypeAbout && row == 3;
    cell->setAccessoryType(isVersionRow ? platform::TableViewCellAccessoryType::None
                                        : platform::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(isVersionRow ? platform::TableViewCellSelectionStyle::None
                                         : platform::TableViewCellSelectionStyle::Gray);
    if (type == Section::SettingsSectionTypeGeneral && row == 1) {
        cell->textLabel()->setText(textOf(*text) + ":");
        cell->detailTextLabel()->setText(unitsDetail());
        cell->detailTextLabel()->setFont(
            KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(15, false)));
    } else if (isVersionRow) {
        cell->detailTextLabel()->setText(versionWithBuildNumer(false));
    }
    return cell;
}

std::optional<double> SettingsViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath&) {
    return kSettingsRowHeight;
}

std::optional<double> SettingsViewController::heightForHeaderInSection(platform::TableView&, long section) {
    return headerOfType(arrayOfSections.at(std::size_t(section)).type) ? 50 : 20;
}

std::shared_ptr<platform::View> SettingsViewController::viewForHeaderInSection(platform::TableView& tableView,
                                                                               long section) {
    const double width = platform::Device::current().isTablet() ? 1024 : tableView.bounds().width();
    const double height = *heightForHeaderInSection(tableView, section);
    auto label = platform::Label::create(platform::Rect::make(0, 0, width, height));
    label->setText(headerOfType(arrayOfSections.at(std::size_t(section)).type).value_or(""));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(KVStyle::sectionHeaderTextColor());
    label->setBackgroundColor(KVStyle::headerBackgroundColor());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, true)));
    return label;
}

void SettingsViewController::willDisplayCell(platform::TableView&, platform::TableViewCell& cell,
                                             const platform::IndexPath&) {
    if (&cell != watchInputSwitchCell.get()) {
        return;
    }
    const bool crown = KVDefaults::group().boolForKey("kDigitalCrownInput");
    watchInputSwitchCell->switchView()->setOn(crown);
    watchInputSwitchCell->textLabel()->setText(
        crown ? "Digital Crown" : platform::LocalizedUI("WatchInputNumberPad", "Number Pad Input"));
    watchInputSwitchCell->applyTheme();
}

void SettingsViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                     const platform::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    performRowAction(arrayOfSections.at(std::size_t(indexPath.section)).type, indexPath.row, tableView);
}

void SettingsViewController::performRowAction(std::int64_t type, long row, platform::TableView& tableView) {
    switch (type) {
        case Section::SettingsSectionTypeGeneral:
            if (row == 1) {
                platform::Analytics::logEvent("Selected View: Settings -> Units");
                openSubScreen(std::make_shared<SettingsUnitsViewController>(),
                              platform::LocalizedUI("Units", "Units"));
            } else if (row == 4) {
                platform::Analytics::logEvent("Selected View: Settings -> Language");
                openSubScreen(std::make_shared<SettingsLanguageViewController>(),
                              platform::LocalizedUI("Language", "Language"));
            }
            break;
        case Section::SettingsSectionTypeWorkout:
            openSubScreen(std::make_shared<SettingsWorkoutViewContoller>(),
                          platform::LocalizedUI("WORKOUT", "Workout"));
            break;
        case Section::SettingsSectionTypeICloud:
            if (row == 0) {
                confirmCloudOperation("Selected View: Settings -> iCloud Backup", "iCloudBackup",
                                      "Backup data to iCloud", &SettingsViewController::backupToIcloud);
            } else {
                confirmCloudOperation("Selected View: Settings -> iCloud Restore", "iCloudRestore",
                                      "Restore data from iCloud", &SettingsViewController::restoreFromIcloud);
            }
            break;
        case Section::SettingsSectionTypeHelp:
            performHelpRow(row);
            break;
        case Section::SettingsSectionTypeAbout:
            performAboutRow(row, tableView);
            break;
        default:
            break;
    }
}

void SettingsViewController::openSubScreen(const std::shared_ptr<platform::ViewController>& screen,
                                           const std::string& title) {
    screen->setTitle(title);
    if (auto navigation = navigationController()) {
        navigation->pushViewController(screen, true);
    }
}

void SettingsViewController::refreshWeekStartLabel() {
    const bool sunday = KVDefaults::standard().boolForKey("WeekStart");
    weekStartSwitchCell->textLabel()->setText(platform::LocalizedUI("SettingsWeekStart", "Week start") +
                                              ": " +
                                              (sunday ? platform::LocalizedUI("SundayShort", "Sun.")
                                                      : platform::LocalizedUI("MondayShort", "Mon.")));
}

void SettingsViewController::refreshBackupDetail() {
    if (icloudBackupCell) {
        icloudBackupCell->detailTextLabel()->setText(backupDetail());
    }
}

void SettingsViewController::darkSchemeSwitchChanged() {
    KVDefaults::standard().setBool(KVStyle::kDarkThemeKey, darkSchemeSwitchCell->switchView()->isOn());
    KVDefaults::standard().synchronize();
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    KVStyle::configureStyle();
    KVStyle::configureStyleForViewController(this);
    KVStyle::sendStyleDidChangeNotification();
}

void SettingsViewController::weekStartSwitched() {
    platform::Analytics::logEvent("Selected View: Settings -> Week Start Switch");
    auto alert = platform::AlertController::create(
        platform::LocalizedUI("TransferAttention", "Attention!"),
        platform::LocalizedUI("LanguageSettingsFooter",
                              "To apply changes, quit the app and remove it from the multitasking bar."),
        platform::AlertControllerStyle::Alert);
    auto self = sharedAs<SettingsViewController>();
    alert->addAction(platform::AlertAction::create(
        platform::LocalizedUI("Cancel", "Cancel"), platform::AlertActionStyle::Cancel,
        [call = weakCall(self, &SettingsViewController::alertWeekStartCancelled)](auto&) { call(); }));
    alert->addAction(platform::AlertAction::create(
        platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Default,
        [call = weakCall(self, &SettingsViewController::alertWeekStartConfirmed)](auto&) { call(); }));
    if (auto navigation = navigationController()) {
        navigation->presentViewController(alert, true);
    }
}

void SettingsViewController::alertWeekStartConfirmed() {
    KVDefaults::standard().setBool("WeekStart", weekStartSwitchCell->switchView()->isOn());
    KVDefaults::standard().synchronize();
    refreshWeekStartLabel();
}

void SettingsViewController::alertWeekStartCancelled() {
    weekStartSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey("WeekStart"));
}

void SettingsViewController::autoLockSwitched() {
    const bool mayLock = autoLockSwitchCell->switchView()->isOn();
    KVDefaults::standard().setBool("autoScreenLock", mayLock);
    KVDefaults::standard().synchronize();
    platform::Application::shared().setIdleTimerDisabled(!mayLock);
}

void SettingsViewController::watchInputSwitched() {
    KVDefaults::group().setBool("kDigitalCrownInput", watchInputSwitchCell->switchView()->isOn());
    KVDefaults::group().synchronize();
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    tableView()->reloadData();
}

void SettingsViewController::refreshFixedCellsTheme() {
    for (const auto& cell :
         {darkSchemeSwitchCell, weekStartSwitchCell, autoLockSwitchCell, watchInputSwitchCell}) {
        cell->applyTheme();
    }
    for (const auto& cell : {icloudBackupCell, icloudRestoreCell, homepageCell, termsCell, privacyCell}) {
        SettingsRowStyle::applyTheme(*cell);
    }
}

void SettingsViewController::styleDidChangeNotification() {
    refreshFixedCellsTheme();
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->reloadData();
}

void SettingsViewController::sessionWatchStateDidChangeNotification() {
    isWatchAppInstalled = KVConnectivityService::defaultService().isWatchAppInstalled();
    auto watchSection = std::find_if(arrayOfSections.begin(), arrayOfSections.end(), [](const auto& section) {
        return section.type == Section::SettingsSectionTypeAppleWatch;
    });
    const bool shown = watchSection != arrayOfSections.end();
    if (!isWatchAppInstalled && shown) {
        const long index = long(watchSection - arrayOfSections.begin());
        arrayOfSections.erase(watchSection);
        tableView()->beginUpdates();
        tableView()->deleteSections({index}, platform::TableViewRowAnimation::Fade);
        tableView()->endUpdates();
    } else if (isWatchAppInstalled && !shown) {
        auto workout = std::find_if(arrayOfSections.begin(), arrayOfSections.end(), [](const auto& section) {
            return section.type == Section::SettingsSectionTypeWorkout;
        });
        const long index = long(workout - arrayOfSections.begin()) + 1;
        arrayOfSections.insert(arrayOfSections.begin() + index,
                               Section(Section::SettingsSectionTypeAppleWatch));
        tableView()->beginUpdates();
        tableView()->insertSections({index}, platform::TableViewRowAnimation::Fade);
        tableView()->endUpdates();
    }
}

void SettingsViewController::receiveNotification() {
    KVDefaults::group().setBool("settingCalories", true);
    KVDefaults::group().synchronize();
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

// Help and About.

std::string SettingsViewController::versionWithBuildNumer(bool withBuildNumber) {
    return KVReview::versionWithBuildNumer(withBuildNumber);
}

std::string SettingsViewController::machine() {
    return KVReview::machine();
}

std::string SettingsViewController::supportMailSubject() {
    return editionName() + " " + versionWithBuildNumer(true) + " (" +
           platform::Locale::current().countryCode + ")";
}

std::string SettingsViewController::supportMailBody() {
    const auto& device = platform::Device::current();
    return "\n\n\n" + machine() + " " + (device.isTablet() ? "iPadOS" : "iOS") + " " + device.systemVersion +
           "\nUUID: " + lowerCase(KVDefaults::group().stringForKey("UUID").value_or(""));
}

std::string SettingsViewController::storeReviewAddress() {
    const std::string store = KVConstants::sharedInstance().appStoreURL();
    const auto& version = platform::Device::current().systemVersion;
    return std::stod(version) < 10.3 ? store : store + "?mt=8&action=write-review";
}

void SettingsViewController::performHelpRow(long row) {
    const std::string site = kHomepage;
    switch (row) {
        case 0:
            platform::Analytics::logEvent("Selected View: Settings -> Manual");
            openAddress(site + "#help");
            break;
        case 1:
            actionEmailComposer();
            platform::Analytics::logEvent("Selected View: Settings -> Contact");
            break;
        case 2:
            platform::Analytics::logEvent("Selected View: Settings -> Facebook");
            openAddress(std::string("fb://profile/") + kFacebookPageID,
                        std::string("https://www.facebook.com/") + kFacebookPageID);
            break;
        case 3:
            platform::Analytics::logEvent("Selected View: Settings -> Twitter");
            openAddress(std::string("twitter://user?screen_name=") + kTwitterAccount,
                        std::string("https://twitter.com/") + kTwitterAccount);
            break;
        case 4:
            platform::Analytics::logEvent("Selected View: Settings -> Terms");
            openAddress(site + "terms.html");
            break;
        case 5:
            platform::Analytics::logEvent("Selected View: Settings -> Privacy Policy");
            openAddress(site + "privacypolicy.html");
            break;
        default:
            break;
    }
}

void SettingsViewController::performAboutRow(long row, platform::TableView& tableView) {
    switch (row) {
        case 0:
            openAddress(storeReviewAddress());
            platform::Analytics::logEvent("Selected View: Settings -> Rate App");
            break;
        case 1:
            shareApplication(tableView);
            break;
        case 2:
            moreApps();
            break;
        default:
            break;
    }
}

void SettingsViewController::openAddress(const std::string& address,
                                         const std::optional<std::string>& fallback) {
    auto& application = platform::Application::shared();
    if (fallback && !platform::ExternalApplications::canOpenURL(address)) {
        application.openExternalURL(*fallback);
        return;
    }
    application.openExternalURL(address);
}

void SettingsViewController::actionEmailComposer() {
    if (!platform::MailComposer::canSendMail()) {
        return;
    }
    auto mail = platform::MailComposer::create();
    mail->setMailComposeDelegate(sharedAs<platform::MailComposerDelegate>());
    mail->setToRecipients({KVSupportMail::supportAddress()});
    mail->setSubject(supportMailSubject());
    mail->setMessageBody(supportMailBody(), false);
    if (auto navigation = navigationController()) {
        navigation->presentViewController(mail, true);
    }
}

void SettingsViewController::mailComposeControllerDidFinishWithResultError(
    platform::MailComposer&, platform::MailComposeResult, const std::optional<std::string>&) {
    if (auto navigation = navigationController()) {
        navigation->dismissViewController(true);
    }
}

void SettingsViewController::shareApplication(platform::TableView& tableView) {
    std::vector<platform::ActivityItem> items = {platform::ActivityItem::withText(platform::LocalizedUI(
        "ShareMessage", "Download this free iPhone app called Kelvaro! Must have for all fitness lovers!"))};
    if (auto logo = platform::Image::named("Logo_Velde_retina")) {
        items.push_back(platform::ActivityItem::withImage(*logo));
    }
    items.push_back(platform::ActivityItem::withURL(kHomepage));
    auto sheet = platform::ActivityViewController::create(std::move(items));
    sheet->setExcludedActivityTypes({platform::ActivityType::assignToContact,
                                     platform::ActivityType::saveToCameraRoll, platform::ActivityType::print,
                                     platform::ActivityType::copyToPasteboard});
    if (platform::Device::current().isTablet()) {
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        const platform::Rect row =
            tableView.rectForRowAtIndexPath(platform::IndexPath::forRow(1, long(arrayOfSections.size()) - 1));
        auto popover = sheet->popoverPresentationController();
        popover->setSourceView(tableView.shared_from_this());
        popover->setSourceRect(platform::Rect::make(row.width() / 2, row.origin.y, 10, row.height()));
        presentViewController(sheet, true);
    } else if (auto navigation = navigationController()) {
        navigation->presentViewController(sheet, true);
    }
}

void SettingsViewController::moreApps() {
    auto store = platform::StoreProductViewController::create();
    store->setDelegate(sharedAs<platform::StoreProductViewControllerDelegate>());
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    store->loadProductWithItemIdentifier(kDeveloperStoreID, [weak](bool loaded, const auto&) {
        auto self = weak.lock();
        if (loaded || !self) {
            return;
        }
        auto alert = platform::AlertController::create("Uh oh!", "There was a problem displaying the app",
                                                       platform::AlertControllerStyle::Alert);
        alert->addAction(platform::AlertAction::create("Ok", platform::AlertActionStyle::Cancel));
        auto top = self->presentedViewController() ? self->presentedViewController() : self;
        top->presentViewController(alert, true);
    });
    presentViewController(store, true);
}

void SettingsViewController::productViewControllerDidFinish(platform::StoreProductViewController&) {
    dismissViewController(true);
}

// Cloud backup and restore.

void SettingsViewController::confirmCloudOperation(const std::string& event, const std::string& titleKey,
                                                   const std::string& title,
                                                   void (SettingsViewController::*operation)()) {
    platform::Analytics::logEvent(event);
    auto alert = platform::AlertController::create(platform::LocalizedUI(titleKey, title), std::nullopt,
                                                   platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Cancel", "Cancel"),
                                                   platform::AlertActionStyle::Cancel));
    alert->addAction(platform::AlertAction::create(
        platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Default,
        [call = weakCall(sharedAs<SettingsViewController>(), operation)](auto&) { call(); }));
    if (auto navigation = navigationController()) {
        navigation->presentViewController(alert, true);
    }
}

void SettingsViewController::backupToIcloud() {
    startCloudOperation(&SettingsViewController::backupFiles);
}

void SettingsViewController::restoreFromIcloud() {
    startCloudOperation(&SettingsViewController::restoreFiles);
}

void SettingsViewController::startCloudOperation(
    void (SettingsViewController::*operation)(const SettingsCloudBackup::Files&)) {
    auto navigation = navigationController();
    if (!navigation) {
        return;
    }
    hud = platform::ProgressOverlay::showAddedTo(navigation->view(), true);
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    platform::RunLoop::main().post([weak, operation] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        const auto files = SettingsCloudBackup::files();
        if (!platform::Reachability::isReachable()) {
            self->showOverlayText(platform::LocalizedUI("NoInternetConnection", "No internet connection"));
        } else if (!files) {
            self->showOverlayText(
                platform::LocalizedUI("NoIcloudAccessLabel", "iCloud data backup disabled"),
                platform::LocalizedUI("NoIcloudAccessDetailLabel", "Please enable it in your settings"));
        } else {
            ((*self).*operation)(*files);
        }
    });
}

void SettingsViewController::showOverlayText(const std::string& label, const std::string& detail) {
    if (hud) {
        hud->setRemovesFromSuperviewOnHide(true);
        hud->showText(label, detail);
    }
}

void SettingsViewController::backupFiles(const SettingsCloudBackup::Files& files) {
    auto& defaults = KVDefaults::standard();
    const auto previousDate = defaults.objectForKey("icloudBackupDate");
    defaults.setObject("icloudBackupDate", platform::Value(KVStyle::currentDate()));
    defaults.synchronize();
    auto error = SettingsCloudBackup::backup(files);
    if (!error && platform::CloudDrive::defaultDrive().isUbiquitousItem(files.cloud) != true) {
        error = platform::FileError{};
    }
    if (!error) {
        showOverlayText(platform::LocalizedUI("BackupSuccess", "Backup success"));
        refreshBackupDetail();
        tableView()->reloadData();
        return;
    }
    showOverlayText(platform::LocalizedUI("BackupErrorLabel", "Error during backup"),
                    platform::LocalizedUI("BackupErrorDetailLabel", "Please try again") + "\n" +
                        error->localizedDescription + "\n" + error->localizedFailureReason);
    if (previousDate) {
        defaults.setObject("icloudBackupDate", *previousDate);
    } else {
        defaults.removeObjectForKey("icloudBackupDate");
    }
    defaults.synchronize();
    refreshBackupDetail();
}

void SettingsViewController::restoreFiles(const SettingsCloudBackup::Files& files) {
    if (const auto modified = platform::FileManager::modificationDate(files.cloud)) {
        KVDefaults::standard().setObject("icloudBackupDate", platform::Value(*modified));
        KVDefaults::standard().synchronize();
        refreshBackupDetail();
    }
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    downloadFileIfNotAvailable(files.cloud, [weak, files](bool available) {
        if (auto self = weak.lock()) {
            self->restoreDownloadedCopy(files, available);
        }
    });
}

void SettingsViewController::downloadFileIfNotAvailable(const std::filesystem::path& url,
                                                        std::function<void(bool)> completion) {
    this->completion = std::move(completion);
    downloadWaited_ = 0;
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    cloudTimer = platform::RunLoop::main().scheduleTimer(kDownloadPollInterval, true, [weak, url] {
        if (auto self = weak.lock()) {
            self->actionForDownloadFileIfNotAvailableFromTimer(url);
        }
    });
}

void SettingsViewController::actionForDownloadFileIfNotAvailableFromTimer(const std::filesystem::path& url) {
    downloadWaited_ += kDownloadPollInterval;
    const bool available = downloadFileIfNotAvailable(url);
    if (!available && downloadWaited_ < kDownloadTimeout) {
        return;
    }
    if (cloudTimer) {
        cloudTimer->invalidate();
        cloudTimer.reset();
    }
    if (completion) {
        completion(available);
    }
}

bool SettingsViewController::downloadFileIfNotAvailable(const std::filesystem::path& url) {
    auto& drive = platform::CloudDrive::defaultDrive();
    if (drive.isUbiquitousItem(url) != true) {
        return true;
    }
    if (drive.isDownloaded(url) == false) {
        drive.startDownloadingUbiquitousItem(url);
        return false;
    }
    return true;
}

void SettingsViewController::showRestoreError(const platform::FileError& error) {
    showOverlayText(platform::LocalizedUI("RestoreErrorLabel", "Error restoring backup"),
                    platform::LocalizedUI("RestoreErrorDetailLabel", "Please try again") + "\n" +
                        error.localizedDescription + "\n" + error.localizedFailureReason);
}

void SettingsViewController::showRestoreRefusal(KVImportedSchema::Refusal refusal) {
    showOverlayText(platform::LocalizedUI("RestoreRefusedLabel", "Backup not restored"),
                    KVImportedSchema::reason(refusal) + "\n" +
                        platform::LocalizedUI("RestoreRefusedDetailLabel", "Your data was kept unchanged."));
}

void SettingsViewController::restoreDownloadedCopy(const SettingsCloudBackup::Files& files, bool available) {
    if (!available) {
        showRestoreError(
            {platform::LocalizedUI("RestoreNotDownloaded", "The backup could not be downloaded."),
             platform::LocalizedUI("RestoreDownloadTimeout", "The download did not finish in time.")});
        return;
    }
    if (const auto failure = SettingsCloudBackup::restore(files)) {
        if (const auto* refusal = std::get_if<KVImportedSchema::Refusal>(&*failure)) {
            showRestoreRefusal(*refusal);
        } else {
            showRestoreError(std::get<platform::FileError>(*failure));
        }
        return;
    }
    if (!SettingsCloudBackup::repairRestoredDatabase(files.local)) {
        SettingsCloudBackup::undoRestore(files);
        showRestoreError({platform::LocalizedUI("RestoreNotOpened", "The backup could not be opened."),
                          platform::LocalizedUI("RestorePreviousDataKept", "The previous data was kept.")});
        return;
    }
    SettingsCloudBackup::confirmRestore(files);
    showOverlayText(platform::LocalizedUI("RestoreSuccess", "Restore success"));
    KVDefaults::standard().synchronize();
    tableView()->reloadData();
    auto& fix = KVDatabaseFix::defaultDatabaseFix();
    for (int version : {31, 36, 41}) {
        fix.fixByVersion(version);
    }
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    platform::RunLoop::main().postDelayed(platform::ProgressOverlay::textDuration, [weak, files] {
        if (auto self = weak.lock()) {
            self->finishRestore(files);
        }
    });
}

void SettingsViewController::finishRestore(const SettingsCloudBackup::Files&) {
    auto& settings = KVTableSettings::defaultTable();
    settings.createTableIfNotExists();
    const bool converting = !settings.converted();
    if (converting) {
        showConversionAfterRestore();
    }
    const bool optimizing = !settings.imageOptimized();
    if (optimizing) {
        KVDatabaseFix::defaultDatabaseFix().fixForExerciseImage();
        settings.setImageOptimized(true);
    }
    if (!converting || optimizing) {
        KVConnectivityService::defaultService().forceExportDatabase();
    }
}

void SettingsViewController::showConversionAfterRestore() {
    auto window = platform::Application::shared().window();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) {
        return;
    }
    convertWelcomeController = std::make_shared<VXConvertWelcomeController>(root);
    convertWelcomeController->skipsConvertedData = true;
    convertWelcomeController->show();
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    convertWelcomeController->setCompletionBlock([weak] {
        KVTableSettings::defaultTable().setConverted(true);
        if (auto self = weak.lock()) {
            self->convertWelcomeController.reset();
        }
        KVConnectivityService::defaultService().forceExportDatabase();
    });
}
