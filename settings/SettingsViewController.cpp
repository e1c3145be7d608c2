/*
 * Runs the settings table. arrayOfSections lists the section types that are shown, and
 * sectionOfType maps each type to a static table of rows. Each row carries its title, its icon,
 * the kind of cell it uses and an optional member-function action that runs on a tap. Switch rows
 * and two-line rows use cells built once by makeFixedCells and handed out by fixedCell, while all
 * other rows fill the shared reusable cell. Changes are saved through SettingsChange, and several
 * are exported to the watch. iCloud backup and restore go from a confirmation alert to a progress
 * overlay and a posted task; a restore first polls until the cloud file is downloaded, then
 * restores, repairs and confirms or undoes the data, and finally checks the converted and picture
 * flags.
 */
#include "settings/SettingsViewController.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <variant>

#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDatabase.h"
#include "core/KVDatabaseFix.h"
#include "core/KVDefaults.h"
#include "core/KVReview.h"
#include "core/KVStyle.h"
#include "core/KVSupportMail.h"
#include "core/KVTableSettings.h"
#include "core/ReadResult.h"
#include "core/SettingsChange.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/components/ReadingTime.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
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
#include "settings/SettingsText.h"
#include "settings/SettingsUnitsViewController.h"
#include "settings/SettingsWorkoutViewContoller.h"
#include "settings/VXConvertWelcomeController.h"
#include "settings/WeakCall.h"

namespace {

using Section = SettingsSectionModel;

// Every row gets this height from heightForRowAtIndexPath, whatever its cell kind.
constexpr double kSettingsRowHeight = 44;
// Registered in viewDidLoad with the Value1 style, which shows a title on the left and a detail on
// the right, and dequeued by reusableCell.
constexpr const char* kCellIdentifier = "Cell";

using Text = SettingsText;

// Four stored unit strings, each localized using the string itself as both key and default, are
// joined with ", " before every entry but the first, so they read as "a, b, c, d".
std::string unitsDetail() {
    std::string detail;
    for (const char* key : {"UnitWeight", "UnitDistance", "UnitCalories", "UnitHeight"}) {
        const auto unit = KVDefaults::group().stringForKey(key).value_or("");
        // A unit missing from the group store still takes its place in the list.
        detail += (detail.empty() ? "" : ", ") + platform::LocalizedUI(unit, unit);
    }
    return detail;
}

// Without a stored backup date this shows a fixed text. Otherwise the medium date and the medium
// time are joined with a space and put where "%@" stands in the localized format.
std::string backupDetail() {
    const auto date = SettingsCloudBackup::lastBackupDate();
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

// The edition checks run in a fixed order and the first that holds wins. When none holds, the name
// is empty and the support mail subject starts with a space.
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
        // The cast to unsigned char comes first, because std::tolower has undefined behavior for
        // negative char values other than EOF.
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

// fixedCell returns a prebuilt cell for every kind after Version. The first three kinds share the
// "Cell" cell, which reusableCell fills anew each time it is used.
enum class SettingsViewController::RowCell {
    Reusable,  // the shared "Cell": a title on the left, a detail on the right
    Units,     // a reusable row whose detail lists the units in use
    Version,   // a reusable row whose detail is the version
    DarkSchemeSwitch,
    WeekStartSwitch,
    AutoLockSwitch,
    WatchInputSwitch,
    BackupCell,
    RestoreCell,
    HomepageCell,
    TermsCell,
    PrivacyCell,
};

// One entry of the static row tables. These entries live for the whole program, so references to
// them returned by rowWhere, rowShownBy and rowWithAction stay valid.
struct SettingsViewController::Row {
    Text title;  // none: the cell titles itself from what it shows
    // An image name passed to SettingsRowStyle::setIcon or to SettingsSwitchCell::create.
    const char* icon;
    RowCell cell;
    // A pointer to a member function that takes no arguments and is called by
    // didSelectRowAtIndexPath. rowWithAction and indexPathOfAction also use it to identify the
    // row, which works because each non-null action appears in only one row.
    RowAction action;  // null: a tap does nothing
};

struct SettingsViewController::SectionTable {
    Text header;  // none: the section has no title
    std::vector<Row> rows;
};

// Function-local statics are built on the first call and kept for the rest of the program. A title
// with a key is localized, one with only text is shown verbatim, and an empty one is filled in
// elsewhere (the week start and watch switch labels). A type outside the six cases gets the empty
// table, so its section has zero rows.
const SettingsViewController::SectionTable& SettingsViewController::sectionOfType(std::int64_t type) {
    using C = RowCell;
    using S = SettingsViewController;
    static const SectionTable general{
        {"General", "General"},
        {{{"GetVeldeVersionAlert09", "Dark Mode"}, "837-palette", C::DarkSchemeSwitch, nullptr},
         {{"Units", "Units"}, "884-ruler", C::Units, &S::openUnits},
         {{}, "851-calendar", C::WeekStartSwitch, nullptr},
         {{"AutoLock", "Auto-Lock"}, "861-sun-2", C::AutoLockSwitch, nullptr},
         {{"Language", "Language"}, "715-globe", C::Reusable, &S::openLanguage}}};
    static const SectionTable workout{
        {}, {{{"WORKOUT", "Workout"}, "809-clipboard56", C::Reusable, &S::openWorkoutSettings}}};
    // The header is shown verbatim because it has no key.
    static const SectionTable watch{{nullptr, "Apple Watch"},
                                    {{{}, "apple_watch", C::WatchInputSwitch, nullptr}}};
    static const SectionTable icloud{
        {nullptr, "iCloud"},
        {{{"iCloudBackup", "Backup data to iCloud"}, "732-cloud-upload", C::BackupCell, &S::confirmBackup},
         {{"iCloudRestore", "Restore data from iCloud"},
          "731-cloud-download",
          C::RestoreCell,
          &S::confirmRestore}}};
    static const SectionTable help{
        {"Help", "Help"},
        {{{"Help", "Help"}, "786-browser", C::HomepageCell, &S::openManual},
         {{"Contact", "Contact"}, "730-envelope", C::Reusable, &S::contactSupport},
         {{nullptr, "Facebook"}, "facebook", C::Reusable, &S::openFacebook},
         {{nullptr, "Twitter"}, "twitter", C::Reusable, &S::openTwitter},
         {{"TermsConditions", "Terms & Conditions"}, "786-browser", C::TermsCell, &S::openTerms},
         {{"PrivacyPolicy", "Privacy Policy"}, "786-browser", C::PrivacyCell, &S::openPrivacyPolicy}}};
    static const SectionTable about{
        {},
        {{{"RateApp", "Rate the App"}, "777-thumbs-up", C::Reusable, &S::rateApp},
         {{"TellAFriend", "Tell a friend"}, "842-chat-bubbles", C::Reusable, &S::shareApplication},
         {{"MoreApps", "More Apps"}, "811-download-box", C::Reusable, &S::moreApps},
         {{"Version", "App Version"}, "724-info", C::Version, nullptr}}};
    // Has no header and no rows, so an unknown type gives a 20-point header and no cells.
    static const SectionTable unknown{};
    switch (type) {
        case Section::SettingsSectionTypeGeneral:
            return general;
        case Section::SettingsSectionTypeWorkout:
            return workout;
        case Section::SettingsSectionTypeAppleWatch:
            return watch;
        case Section::SettingsSectionTypeICloud:
            return icloud;
        case Section::SettingsSectionTypeHelp:
            return help;
        case Section::SettingsSectionTypeAbout:
            return about;
        default:
            return unknown;
    }
}

const SettingsViewController::Row& SettingsViewController::rowShownBy(RowCell cell) {
    // Only the kinds that makeFixedCells and confirmCloudOperation ask for need to be unique.
    // Asking for Reusable would return the first such row, Language.
    return rowWhere([cell](const Row& row) { return row.cell == cell; });
}

const SettingsViewController::Row& SettingsViewController::rowWithAction(RowAction action) {
    // Passing nullptr would match the first row that has no action, the Dark Mode switch.
    return rowWhere([action](const Row& row) { return row.action == action; });
}

const SettingsViewController::Row& SettingsViewController::rowWhere(
    const std::function<bool(const Row&)>& matches) {
    // Walks every type from General to About, including the watch section when it is hidden, so
    // lookups do not depend on what arrayOfSections holds at the moment. Types between those
    // bounds that have no table give no rows.
    for (std::int64_t type = Section::SettingsSectionTypeGeneral; type <= Section::SettingsSectionTypeAbout;
         ++type) {
        for (const auto& row : sectionOfType(type).rows) {
            if (matches(row)) {
                return row;
            }
        }
    }
    // Reached only if no table holds a matching row. Every caller asks for a kind or action that
    // the tables define.
    throw std::logic_error("no settings row is the one asked for");
}

const SettingsViewController::Row& SettingsViewController::rowAt(const platform::IndexPath& indexPath) const {
    // Both lookups use .at, so a stale index path throws std::out_of_range instead of reading past
    // the end.
    const auto& section = arrayOfSections.at(std::size_t(indexPath.section));
    return sectionOfType(section.type).rows.at(std::size_t(indexPath.row));
}

// Unlike rowWithAction, this searches only the sections shown now, so a row in a hidden section
// gives nullopt.
std::optional<platform::IndexPath> SettingsViewController::indexPathOfAction(RowAction action) const {
    for (std::size_t section = 0; section < arrayOfSections.size(); ++section) {
        const auto& rows = sectionOfType(arrayOfSections[section].type).rows;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].action == action) {
                return platform::IndexPath::forRow(long(row), long(section));
            }
        }
    }
    return std::nullopt;
}

void SettingsViewController::viewDidLoad() {
    // setupSections must run first, because the table's data source calls read arrayOfSections.
    auto self = sharedAs<SettingsViewController>();
    setupSections();
    observations_.push_back(observeStyleChanges(self));
    auto& center = platform::NotificationCenter::defaultCenter();
    // The callbacks go through weakCall bound to self, as every other stored callback in this
    // controller does.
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
    // The fixed cells must exist before the lines below read their switches. viewWillAppear also
    // reads the dark-mode switch.
    makeFixedCells();
    // The switch is set from the stored value first, and the label is then built from that same
    // stored value.
    weekStartSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey("WeekStart"));
    refreshWeekStartLabel();
    autoLockSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey("autoScreenLock"));
}

void SettingsViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    // Sections are rebuilt on every appearance, so a watch app installed or removed while the
    // screen was away is picked up.
    setupSections();
    refreshBackupDetail();
    tableView()->reloadData();
    // The dark-mode switch is read again on each appearance. darkSchemeSwitchChanged saves the
    // theme key to the standard store, and the switch follows that store.
    darkSchemeSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey(KVStyle::kDarkThemeKey));
}

void SettingsViewController::viewWillDisappear(bool animated) {
    platform::TableViewController::viewWillDisappear(animated);
    // hud is set only by startCloudOperation, so this hides an overlay only if a cloud operation
    // showed one.
    if (hud) {
        if (auto navigation = navigationController()) {
            platform::ProgressOverlay::hideFor(*navigation->view(), true);
        }
    }
}

unsigned SettingsViewController::supportedInterfaceOrientations() const {
    // Tablets allow only landscape and phones only portrait.
    return platform::Device::current().isTablet() ? platform::InterfaceOrientationMaskLandscape
                                                  : platform::InterfaceOrientationMaskPortrait;
}

// Builds the nine cells that fixedCell hands out, once each. Their titles and icons come from the
// rows found by rowShownBy. Only the three web rows get a disclosure indicator; the backup and
// restore rows do not.
void SettingsViewController::makeFixedCells() {
    darkSchemeSwitchCell =
        makeSwitchCell(RowCell::DarkSchemeSwitch, &SettingsViewController::darkSchemeSwitchChanged);
    weekStartSwitchCell =
        makeSwitchCell(RowCell::WeekStartSwitch, &SettingsViewController::weekStartSwitched);
    autoLockSwitchCell = makeSwitchCell(RowCell::AutoLockSwitch, &SettingsViewController::autoLockSwitched);
    watchInputSwitchCell =
        makeSwitchCell(RowCell::WatchInputSwitch, &SettingsViewController::watchInputSwitched);
    icloudBackupCell = makeTwoLineCell(RowCell::BackupCell);
    icloudRestoreCell = makeTwoLineCell(RowCell::RestoreCell);
    homepageCell = makeTwoLineCell(RowCell::HomepageCell);
    // The homepage row's detail is the host of kHomepage, and it does not change after this.
    homepageCell->detailTextLabel()->setText(homepageHost());
    termsCell = makeTwoLineCell(RowCell::TermsCell);
    privacyCell = makeTwoLineCell(RowCell::PrivacyCell);
    for (const auto& cell : {homepageCell, termsCell, privacyCell}) {
        cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // Must come after icloudBackupCell is created, because refreshBackupDetail does nothing while
    // that cell is null.
    refreshBackupDetail();
}

std::shared_ptr<SettingsSwitchCell> SettingsViewController::makeSwitchCell(
    RowCell cell, void (SettingsViewController::*changed)()) {
    const Row& row = rowShownBy(cell);
    // A switch change calls the given handler on this controller through weakCall.
    return SettingsSwitchCell::create(row.icon, shown(row.title),
                                      weakCall(sharedAs<SettingsViewController>(), changed));
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::makeTwoLineCell(RowCell kind) {
    const Row& row = rowShownBy(kind);
    // The empty reuse identifier means this cell is never dequeued. The controller keeps it and
    // returns it itself.
    auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, "");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->textLabel()->setText(shown(row.title));
    cell->textLabel()->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    cell->detailTextLabel()->setFont(
        KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(12, false)));
    SettingsRowStyle::setIcon(*cell, row.icon);
    SettingsRowStyle::applyTheme(*cell);
    return cell;
}

// The order is General, Workout, the optional Apple Watch section, iCloud, Help and About. Showing
// the watch section shifts every later section by one: iCloud is section 2 without it and section
// 3 with it.
void SettingsViewController::setupSections() {
    arrayOfSections.clear();
    // Cached so that sessionWatchStateDidChangeNotification can compare a later state with the one
    // the table shows.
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
    // An index past the end gives zero rows instead of throwing.
    return section < long(arrayOfSections.size())
               ? long(sectionOfType(arrayOfSections[std::size_t(section)].type).rows.size())
               : 0;
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    const Row& row = rowAt(indexPath);
    // A prebuilt cell is returned as is, so its text and switch state are not reset here.
    if (auto cell = fixedCell(row.cell)) {
        return cell;
    }
    return reusableCell(tableView, row, indexPath.row);
}

// Every kind except the three reusable ones maps to a member built by makeFixedCells; the reusable
// kinds fall through to nullptr.
std::shared_ptr<platform::TableViewCell> SettingsViewController::fixedCell(RowCell cell) const {
    switch (cell) {
        case RowCell::DarkSchemeSwitch:
            return darkSchemeSwitchCell;
        case RowCell::WeekStartSwitch:
            return weekStartSwitchCell;
        case RowCell::AutoLockSwitch:
            return autoLockSwitchCell;
        case RowCell::WatchInputSwitch:
            return watchInputSwitchCell;
        case RowCell::BackupCell:
            return icloudBackupCell;
        case RowCell::RestoreCell:
            return icloudRestoreCell;
        case RowCell::HomepageCell:
            return homepageCell;
        case RowCell::TermsCell:
            return termsCell;
        case RowCell::PrivacyCell:
            return privacyCell;
        case RowCell::Reusable:
        case RowCell::Units:
        case RowCell::Version:
            break;
    }
    return nullptr;
}

std::shared_ptr<platform::TableViewCell> SettingsViewController::reusableCell(platform::TableView& tableView,
                                                                              const Row& row, long index) {
    // The index path always uses section 0, whatever section the row belongs to.
    auto cell = tableView.dequeueReusableCell(kCellIdentifier, platform::IndexPath::forRow(index, 0));
    // Every property is set on each use, because a dequeued cell may still carry the detail,
    // accessory or selection style of another row.
    cell->textLabel()->setText(shown(row.title));
    cell->textLabel()->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    cell->detailTextLabel()->setFont(
        KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(16, false)));
    cell->detailTextLabel()->setText("");
    SettingsRowStyle::setIcon(*cell, row.icon);
    SettingsRowStyle::applyTheme(*cell);
    // A row with an action gets a disclosure indicator and gray selection; a row without one gets
    // neither.
    const bool opens = row.action != nullptr;
    cell->setAccessoryType(opens ? platform::TableViewCellAccessoryType::DisclosureIndicator
                                 : platform::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(opens ? platform::TableViewCellSelectionStyle::Gray
                                  : platform::TableViewCellSelectionStyle::None);
    if (row.cell == RowCell::Units) {
        // The Units row appends ":" to its title and lists the units in a smaller 15-point detail.
        cell->textLabel()->setText(shown(row.title) + ":");
        cell->detailTextLabel()->setText(unitsDetail());
        cell->detailTextLabel()->setFont(
            KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(15, false)));
    } else if (row.cell == RowCell::Version) {
        // The version is shown without the build number here; the support mail subject includes
        // it.
        cell->detailTextLabel()->setText(versionWithBuildNumer(false));
    }
    return cell;
}

std::optional<double> SettingsViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                      const platform::IndexPath&) {
    return kSettingsRowHeight;
}

std::optional<double> SettingsViewController::heightForHeaderInSection(platform::TableView&, long section) {
    // Sections with header text get 50 points and the others 20. Workout and About have no header,
    // while iCloud's verbatim header still counts as text.
    return sectionOfType(arrayOfSections.at(std::size_t(section)).type).header.text ? 50 : 20;
}

std::shared_ptr<platform::View> SettingsViewController::viewForHeaderInSection(platform::TableView& tableView,
                                                                               long section) {
    // On a tablet the label is 1024 points wide whatever the table's bounds are.
    const double width = platform::Device::current().isTablet() ? 1024 : tableView.bounds().width();
    const double height = *heightForHeaderInSection(tableView, section);
    auto label = platform::Label::create(platform::Rect::make(0, 0, width, height));
    label->setText(shown(sectionOfType(arrayOfSections.at(std::size_t(section)).type).header));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(KVStyle::sectionHeaderTextColor());
    label->setBackgroundColor(KVStyle::headerBackgroundColor());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, true)));
    return label;
}

void SettingsViewController::willDisplayCell(platform::TableView&, platform::TableViewCell& cell,
                                             const platform::IndexPath&) {
    // Only the watch switch cell is refreshed on display, so reloadData after a change updates its
    // label and switch.
    if (&cell != watchInputSwitchCell.get()) {
        return;
    }
    // The flag is read from the group store, the same store that watchInputSwitched saves to.
    const bool crown = KVDefaults::group().boolForKey("kDigitalCrownInput");
    watchInputSwitchCell->switchView()->setOn(crown);
    watchInputSwitchCell->textLabel()->setText(
        crown ? "Digital Crown" : platform::LocalizedUI("WatchInputNumberPad", "Number Pad Input"));
    watchInputSwitchCell->applyTheme();
}

void SettingsViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                     const platform::IndexPath& indexPath) {
    // The row is deselected before the action runs, whether or not the row has an action.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (const RowAction action = rowAt(indexPath).action) {
        (this->*action)();
    }
}

// The pushed screen takes the title of the row whose action is opener. That action must appear in
// a row table, or rowWithAction throws.
void SettingsViewController::openSubScreen(const std::shared_ptr<platform::ViewController>& screen,
                                           RowAction opener) {
    screen->setTitle(shown(rowWithAction(opener).title));
    if (auto navigation = navigationController()) {
        navigation->pushViewController(screen, true);
    }
}

void SettingsViewController::openUnits() {
    platform::Analytics::logEvent("Selected View: Settings -> Units");
    openSubScreen(std::make_shared<SettingsUnitsViewController>(), &SettingsViewController::openUnits);
}

void SettingsViewController::openLanguage() {
    platform::Analytics::logEvent("Selected View: Settings -> Language");
    openSubScreen(std::make_shared<SettingsLanguageViewController>(), &SettingsViewController::openLanguage);
}

void SettingsViewController::openWorkoutSettings() {
    openSubScreen(std::make_shared<SettingsWorkoutViewContoller>(),
                  &SettingsViewController::openWorkoutSettings);
}

void SettingsViewController::confirmBackup() {
    // The alert is titled from the Backup row, and OK runs backupToIcloud.
    confirmCloudOperation("Selected View: Settings -> iCloud Backup", RowCell::BackupCell,
                          &SettingsViewController::backupToIcloud);
}

void SettingsViewController::confirmRestore() {
    // The alert is titled from the Restore row, and OK runs restoreFromIcloud.
    confirmCloudOperation("Selected View: Settings -> iCloud Restore", RowCell::RestoreCell,
                          &SettingsViewController::restoreFromIcloud);
}

void SettingsViewController::refreshWeekStartLabel() {
    // True means Sunday, so the label reads, for example, "Week start: Sun.".
    const bool sunday = KVDefaults::standard().boolForKey("WeekStart");
    weekStartSwitchCell->textLabel()->setText(platform::LocalizedUI("SettingsWeekStart", "Week start") +
                                              ": " +
                                              (sunday ? platform::LocalizedUI("SundayShort", "Sun.")
                                                      : platform::LocalizedUI("MondayShort", "Mon.")));
}

void SettingsViewController::refreshBackupDetail() {
    // Null until makeFixedCells has built the cell; this check lets viewWillAppear and the backup
    // paths call it at any time.
    if (icloudBackupCell) {
        icloudBackupCell->detailTextLabel()->setText(backupDetail());
    }
}

void SettingsViewController::darkSchemeSwitchChanged() {
    // A failed save stops here, so no export or style change follows.
    if (!SettingsChange::saveSwitch(KVDefaults::standard(), KVStyle::kDarkThemeKey,
                                    *darkSchemeSwitchCell->switchView())) {
        return;
    }
    // The watch export is queued first. The style is then reconfigured and applied to this
    // controller before the notification makes other observers, this one included, reload.
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    KVStyle::configureStyle();
    KVStyle::configureStyleForViewController(this);
    KVStyle::sendStyleDidChangeNotification();
}

void SettingsViewController::weekStartSwitched() {
    platform::Analytics::logEvent("Selected View: Settings -> Week Start Switch");
    // The switch has already flipped, but nothing is saved until OK is tapped in the alert.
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
    // The label follows the stored value, so it is rebuilt only when the save succeeds.
    if (SettingsChange::saveSwitch(KVDefaults::standard(), "WeekStart", *weekStartSwitchCell->switchView())) {
        refreshWeekStartLabel();
    }
}

void SettingsViewController::alertWeekStartCancelled() {
    // Cancel puts the switch back to the stored value, undoing the flip the user made.
    weekStartSwitchCell->switchView()->setOn(KVDefaults::standard().boolForKey("WeekStart"));
}

void SettingsViewController::autoLockSwitched() {
    if (SettingsChange::saveSwitch(KVDefaults::standard(), "autoScreenLock",
                                   *autoLockSwitchCell->switchView())) {
        // The idle timer is disabled when the switch is off: auto-lock on leaves the idle timer
        // running, and off keeps the screen awake.
        platform::Application::shared().setIdleTimerDisabled(!autoLockSwitchCell->switchView()->isOn());
    }
}

void SettingsViewController::watchInputSwitched() {
    // Saved to the group store and not the standard one, the store that willDisplayCell reads.
    if (!SettingsChange::saveSwitch(KVDefaults::group(), "kDigitalCrownInput",
                                    *watchInputSwitchCell->switchView())) {
        return;
    }
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    // The reload makes willDisplayCell rewrite the watch cell's label for the new input.
    tableView()->reloadData();
}

// The fixed cells are handed back without being rebuilt, so a style change must theme them here.
// Reusable cells are themed again in reusableCell.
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
    // Compares the installed state with whether the watch section is shown now, and changes the
    // table only when the two differ.
    auto watchSection = std::find_if(arrayOfSections.begin(), arrayOfSections.end(), [](const auto& section) {
        return section.type == Section::SettingsSectionTypeAppleWatch;
    });
    const bool shown = watchSection != arrayOfSections.end();
    if (!isWatchAppInstalled && shown) {
        const long index = long(watchSection - arrayOfSections.begin());
        // arrayOfSections changes before the table update, so the counts the table reads back
        // already match the deletion.
        arrayOfSections.erase(watchSection);
        tableView()->beginUpdates();
        tableView()->deleteSections({index}, platform::TableViewRowAnimation::Fade);
        tableView()->endUpdates();
    } else if (isWatchAppInstalled && !shown) {
        auto workout = std::find_if(arrayOfSections.begin(), arrayOfSections.end(), [](const auto& section) {
            return section.type == Section::SettingsSectionTypeWorkout;
        });
        // The section goes right after Workout, the same place setupSections gives it. With
        // General at 0 and Workout at 1, it is inserted at index 2.
        const long index = long(workout - arrayOfSections.begin()) + 1;
        arrayOfSections.insert(arrayOfSections.begin() + index,
                               Section(Section::SettingsSectionTypeAppleWatch));
        tableView()->beginUpdates();
        tableView()->insertSections({index}, platform::TableViewRowAnimation::Fade);
        tableView()->endUpdates();
    }
}

void SettingsViewController::receiveNotification() {
    // A "CaloriesWeightEntered" notification stores true under "settingCalories" in the group
    // store. The watch export runs only if that save succeeds.
    if (SettingsChange::save(KVDefaults::group(), "settingCalories", true)) {
        KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    }
}

// Help and About.

std::string SettingsViewController::versionWithBuildNumer(bool withBuildNumber) {
    return KVReview::versionWithBuildNumer(withBuildNumber);
}

std::string SettingsViewController::machine() {
    return KVReview::machine();
}

std::string SettingsViewController::supportMailSubject() {
    // The subject is the edition name, a space, the version with build number, and the current
    // country code in parentheses.
    return editionName() + " " + versionWithBuildNumer(true) + " (" +
           platform::Locale::current().countryCode + ")";
}

std::string SettingsViewController::supportMailBody() {
    const auto& device = platform::Device::current();
    // The message starts with three newlines; the device model, the OS name and version, and the
    // lowercased UUID follow.
    return "\n\n\n" + machine() + " " + (device.isTablet() ? "iPadOS" : "iOS") + " " + device.systemVersion +
           "\nUUID: " + lowerCase(KVDefaults::group().stringForKey("UUID").value_or(""));
}

std::string SettingsViewController::storeReviewAddress() {
    const std::string store = KVConstants::sharedInstance().appStoreURL();
    const auto& version = platform::Device::current().systemVersion;
    // std::stod reads only the leading number, so "10.2.1" gives 10.2 and the plain store address,
    // while "10.3" and later get the write-review query. A version string that does not start with
    // a number makes std::stod throw.
    return std::stod(version) < 10.3 ? store : store + "?mt=8&action=write-review";
}

void SettingsViewController::openManual() {
    platform::Analytics::logEvent("Selected View: Settings -> Manual");
    // The page names are appended directly to kHomepage, so it is expected to end with a slash.
    openAddress(std::string(kHomepage) + "#help");
}

void SettingsViewController::contactSupport() {
    actionEmailComposer();
    platform::Analytics::logEvent("Selected View: Settings -> Contact");
}

void SettingsViewController::openFacebook() {
    platform::Analytics::logEvent("Selected View: Settings -> Facebook");
    // The app's own scheme is tried first; when no app can open it, the web page is opened
    // instead.
    openAddress(std::string("fb://profile/") + kFacebookPageID,
                std::string("https://www.facebook.com/") + kFacebookPageID);
}

void SettingsViewController::openTwitter() {
    platform::Analytics::logEvent("Selected View: Settings -> Twitter");
    openAddress(std::string("twitter://user?screen_name=") + kTwitterAccount,
                std::string("https://twitter.com/") + kTwitterAccount);
}

void SettingsViewController::openTerms() {
    platform::Analytics::logEvent("Selected View: Settings -> Terms");
    openAddress(std::string(kHomepage) + "terms.html");
}

void SettingsViewController::openPrivacyPolicy() {
    platform::Analytics::logEvent("Selected View: Settings -> Privacy Policy");
    openAddress(std::string(kHomepage) + "privacypolicy.html");
}

void SettingsViewController::rateApp() {
    openAddress(storeReviewAddress());
    platform::Analytics::logEvent("Selected View: Settings -> Rate App");
}

void SettingsViewController::openAddress(const std::string& address,
                                         const std::optional<std::string>& fallback) {
    auto& application = platform::Application::shared();
    // The fallback is used only when one is given and the address cannot be opened. Without a
    // fallback, the address is always handed to openExternalURL.
    if (fallback && !platform::ExternalApplications::canOpenURL(address)) {
        application.openExternalURL(*fallback);
        return;
    }
    application.openExternalURL(address);
}

void SettingsViewController::actionEmailComposer() {
    // When mail cannot be sent, nothing is shown and nothing is logged by this method;
    // contactSupport logs the event anyway.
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

void SettingsViewController::shareApplication() {
    std::vector<platform::ActivityItem> items = {platform::ActivityItem::withText(platform::LocalizedUI(
        "ShareMessage", "Download this free iPhone app called Kelvaro! Must have for all fitness lovers!"))};
    // The logo is added only if the image exists; the text and the homepage link are always
    // shared.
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
        auto table = tableView();
        // .value() throws if the Share row is not shown. It sits in About, which setupSections
        // always adds.
        const platform::Rect row = table->rectForRowAtIndexPath(
            indexPathOfAction(&SettingsViewController::shareApplication).value());
        auto popover = sheet->popoverPresentationController();
        popover->setSourceView(table);
        // The popover points at a 10-point-wide strip in the middle of the row: for a row 768 wide
        // at y = 500, the strip starts at x = 384, y = 500.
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
    // The store is presented at once, before this callback runs. The callback shows an alert only
    // when loading failed and the controller still exists.
    store->loadProductWithItemIdentifier(kDeveloperStoreID, [weak](bool loaded, const auto&) {
        auto self = weak.lock();
        if (loaded || !self) {
            return;
        }
        auto alert = platform::AlertController::create("Uh oh!", "There was a problem displaying the app",
                                                       platform::AlertControllerStyle::Alert);
        alert->addAction(platform::AlertAction::create("Ok", platform::AlertActionStyle::Cancel));
        // The alert goes on top of whatever this controller presents, normally the store sheet, or
        // on this controller if nothing is presented.
        auto top = self->presentedViewController() ? self->presentedViewController() : self;
        top->presentViewController(alert, true);
    });
    presentViewController(store, true);
}

void SettingsViewController::productViewControllerDidFinish(platform::StoreProductViewController&) {
    // Closes the store sheet that moreApps presented.
    dismissViewController(true);
}

// Cloud backup and restore.

// The alert asking to confirm the operation is titled as the row that asks for it.
void SettingsViewController::confirmCloudOperation(const std::string& event, RowCell row,
                                                   void (SettingsViewController::*operation)()) {
    // Cancel has no handler. OK runs operation through weakCall bound to this controller.
    platform::Analytics::logEvent(event);
    auto alert = platform::AlertController::create(shown(rowShownBy(row).title), std::nullopt,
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
    // backupFiles runs once the overlay is up, the network is reachable and the backup files are
    // known.
    startCloudOperation(&SettingsViewController::backupFiles);
}

void SettingsViewController::restoreFromIcloud() {
    // restoreFiles runs under the same checks as backupFiles.
    startCloudOperation(&SettingsViewController::restoreFiles);
}

void SettingsViewController::startCloudOperation(
    void (SettingsViewController::*operation)(const SettingsCloudBackup::Files&)) {
    auto navigation = navigationController();
    // Without a navigation controller there is nowhere to show the overlay, so nothing starts.
    if (!navigation) {
        return;
    }
    // hud is kept so that showOverlayText and viewWillDisappear can reach this overlay later.
    hud = platform::ProgressOverlay::showAddedTo(navigation->view(), true);
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    // The work is posted to a later pass of the main run loop, after the overlay has been added.
    platform::RunLoop::main().post([weak, operation] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        const auto files = SettingsCloudBackup::files();
        // Reachability is checked before the files; with no network, the iCloud message is not
        // shown even when the files are missing too.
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
    // Without an overlay, no text is shown at all.
    if (hud) {
        hud->setRemovesFromSuperviewOnHide(true);
        hud->showText(
            label, detail,
            platform::ReadingTime::atLeast(platform::ProgressOverlay::textDuration, label + " " + detail));
    }
}

// The date is stored once the new backup is in place, never before: until then, also after a kill,
// the stored date is that of the backup the cloud folder holds. It is the date the backup carries,
// which the backup row shows (SettingsCloudBackup::lastBackupDate).
void SettingsViewController::backupFiles(const SettingsCloudBackup::Files& files) {
    // Taken before the backup starts, and used as the stored date only if the backup carries no
    // date of its own.
    const auto date = KVStyle::currentDate();
    auto error = SettingsCloudBackup::backup(files);
    // A cloud file not reported as ubiquitous, whether the answer is false or unknown, counts as a
    // failure with an empty FileError.
    if (!error && platform::CloudDrive::defaultDrive().isUbiquitousItem(files.cloud) != true) {
        error = platform::FileError{};
    }
    if (!error) {
        auto& defaults = KVDefaults::standard();
        defaults.setObject(SettingsCloudBackup::kBackupDateKey,
                           platform::Value(SettingsCloudBackup::dateOfBackup(files).value_or(date)));
        // Written to disk at once, so the new date survives a kill right after the backup.
        defaults.synchronize();
        showOverlayText(platform::LocalizedUI("BackupSuccess", "Backup success"));
        refreshBackupDetail();
        tableView()->reloadData();
        return;
    }
    showOverlayText(platform::LocalizedUI("BackupErrorLabel", "Error during backup"),
                    platform::LocalizedUI("BackupErrorDetailLabel", "Please try again") + "\n" +
                        error->localizedDescription + "\n" + error->localizedFailureReason);
}

void SettingsViewController::restoreFiles(const SettingsCloudBackup::Files& files) {
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    // The restore waits until the cloud copy is downloaded or the wait times out; available tells
    // restoreDownloadedCopy which of the two happened.
    downloadFileIfNotAvailable(files.cloud, [weak, files](bool available) {
        if (auto self = weak.lock()) {
            self->restoreDownloadedCopy(files, available);
        }
    });
}

void SettingsViewController::downloadFileIfNotAvailable(const std::filesystem::path& url,
                                                        std::function<void(bool)> completion) {
    // The completion and the wait count are members, so each call replaces what an earlier call
    // set.
    this->completion = std::move(completion);
    downloadWaited_ = 0;
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    // A repeating timer checks the file every kDownloadPollInterval until
    // actionForDownloadFileIfNotAvailableFromTimer stops it.
    cloudTimer = platform::RunLoop::main().scheduleTimer(kDownloadPollInterval, true, [weak, url] {
        if (auto self = weak.lock()) {
            self->actionForDownloadFileIfNotAvailableFromTimer(url);
        }
    });
}

void SettingsViewController::actionForDownloadFileIfNotAvailableFromTimer(const std::filesystem::path& url) {
    // After n ticks, downloadWaited_ is n times the interval; the tick on which it reaches
    // kDownloadTimeout ends the wait with available false.
    downloadWaited_ += kDownloadPollInterval;
    const bool available = downloadFileIfNotAvailable(url);
    if (!available && downloadWaited_ < kDownloadTimeout) {
        return;
    }
    // The timer is stopped and released before the completion runs, so it cannot fire again.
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
    // A file not reported as ubiquitous is treated as available at once.
    if (drive.isUbiquitousItem(url) != true) {
        return true;
    }
    // Only a definite false starts a download and keeps waiting; an unknown download state counts
    // as available.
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
        // A timed-out download gets its own message, and nothing is restored.
        showRestoreError(
            {platform::LocalizedUI("RestoreNotDownloaded", "The backup could not be downloaded."),
             platform::LocalizedUI("RestoreDownloadTimeout", "The download did not finish in time.")});
        return;
    }
    if (const auto failure = SettingsCloudBackup::restore(files)) {
        // A refusal means the backup was not applied and the data was kept; any other failure is
        // shown as a file error.
        if (const auto* refusal = std::get_if<KVImportedSchema::Refusal>(&*failure)) {
            showRestoreRefusal(*refusal);
        } else {
            showRestoreError(std::get<platform::FileError>(*failure));
        }
        return;
    }
    // Opening the restored database comes first. If it fails, or the restore cannot be confirmed,
    // undoRestore puts the previous data back.
    const bool opened = SettingsCloudBackup::repairRestoredDatabase(files.local);
    if (!opened || !SettingsCloudBackup::confirmRestore(files)) {
        const bool putBack = SettingsCloudBackup::undoRestore(files);
        // The two parts combine: what went wrong (opening or finishing), and whether the previous
        // data could be put back.
        showRestoreError(
            {opened ? platform::LocalizedUI("RestoreNotFinished", "The restore could not be finished.")
                    : platform::LocalizedUI("RestoreNotOpened", "The backup could not be opened."),
             putBack ? platform::LocalizedUI("RestorePreviousDataKept", "The previous data was kept.")
                     : platform::LocalizedUI("RestorePreviousDataNotPutBack",
                                             "The previous data could not be put back.")});
        return;
    }
    showOverlayText(platform::LocalizedUI("RestoreSuccess", "Restore success"));
    // Only a restored backup's date is that of the last backup.
    if (const auto modified = SettingsCloudBackup::dateOfBackup(files)) {
        KVDefaults::standard().setObject(SettingsCloudBackup::kBackupDateKey, platform::Value(*modified));
        refreshBackupDetail();
    }
    // Written to disk whether or not a date was stored above.
    KVDefaults::standard().synchronize();
    tableView()->reloadData();
    auto& fix = KVDatabaseFix::defaultDatabaseFix();
    // The data repairs run for versions 31, 36 and 41, in that order.
    for (int version : {31, 36, 41}) {
        fix.fixByVersion(version);
    }
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    // finishRestore waits for the overlay's text duration, so the success message is shown before
    // any conversion screen appears.
    platform::RunLoop::main().postDelayed(platform::ProgressOverlay::textDuration, [weak, files] {
        if (auto self = weak.lock()) {
            self->finishRestore(files);
        }
    });
}

void SettingsViewController::finishRestore(const SettingsCloudBackup::Files&) {
    auto& settings = KVTableSettings::defaultTable();
    // Without the table neither flag can be read, and each read would wait for the same lock.
    const bool hasTable = settings.createTableIfNotExists();
    // A flag that cannot be read is not taken for an unset one: the data may be converted.
    const auto converted = hasTable ? settings.readConverted() : ReadResult<bool>::failure();
    // Converting only when the flag was read and is false; a failed read leads to no conversion
    // screen.
    const bool converting = converted && !*converted;
    if (converting) {
        showConversionAfterRestore();
    }
    const auto optimized = hasTable ? settings.readImageOptimized() : ReadResult<bool>::failure();
    // Pictures are recompressed only when their flag was read and is false.
    const bool recompressed = optimized && !*optimized && recompressPictures();
    // The database is exported now unless a conversion is running. If a conversion runs and
    // nothing was recompressed, showConversionAfterRestore's completion does the export.
    if (!converting || recompressed) {
        KVConnectivityService::defaultService().forceExportDatabase();
    }
}

// The pictures and their flag in one transaction: pictures recompressed under a flag left at NO
// would be recompressed again, and lose more, at the next restore. The file is compacted once the
// transaction has ended, as the fix alone does it.
bool SettingsViewController::recompressPictures() {
    auto& database = KVDatabase::defaultDatabase();
    // The database is opened here and closed below, whether or not the recompression succeeds.
    database.open();
    const bool recompressed = database.inTransaction([] {
        // Because of &&, the flag is set only if the pictures were recompressed, and a failed step
        // makes the whole transaction report false.
        return KVDatabaseFix::defaultDatabaseFix().fixForExerciseImage() &&
               KVTableSettings::defaultTable().setImageOptimized(true);
    });
    if (recompressed) {
        // The database is rebuilt only after a successful transaction.
        database.rebuild();
    }
    database.close();
    return recompressed;
}

void SettingsViewController::showConversionAfterRestore() {
    auto window = platform::Application::shared().window();
    auto root = window ? window->rootViewController() : nullptr;
    // Without a window and a root controller, no conversion screen is shown and no export follows.
    if (!root) {
        return;
    }
    // The member keeps the conversion controller alive while it is on screen.
    convertWelcomeController = std::make_shared<VXConvertWelcomeController>(root);
    // Set before show(), so the screen skips data that is already converted.
    convertWelcomeController->skipsConvertedData = true;
    convertWelcomeController->show();
    std::weak_ptr<SettingsViewController> weak = sharedAs<SettingsViewController>();
    convertWelcomeController->setCompletionBlock([weak] {
        if (auto self = weak.lock()) {
            self->convertWelcomeController.reset();
        }
        // Runs even if this controller is gone, so the restored data is still exported after the
        // conversion.
        KVConnectivityService::defaultService().forceExportDatabase();
    });
}
