/*
 * Shows the newest body values in a grouped table of five sections, driven by a static row table
 * that ties each row to an entry of the newest-value list, an icon and a TRACKER column.
 * reloadList reads the fourteen newest values between openDB and closeDB and then reloads the
 * table; the name and height alerts and the health import write through
 * insertEntryIntoTrackerWithDate in the same way. After a write, the alerts post the new-data
 * notification, which this controller also observes in order to reload. Choosing any other row
 * hands its column and title to the WeightTrackerViewController held in data, which is pushed on
 * phones and taken from the split view's detail on tablets.
 */
#include "body/BodyViewController.h"

#include <array>
#include <regex>

#include "body/BodyCell.h"
#include "body/BodyHealthImport.h"
#include "body/BodyTracker.h"
#include "body/WeightTrackerViewController.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/KVTrackerRow.h"
#include "core/ReadFailure.h"
#include "core/TrimmingZero.h"
#include "core/WriteFailure.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/AlertAction.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/TextField.h"

namespace {

// One row of the screen: its label, the newest-value entry it shows, its icon and the history it
// opens (no column: the name and height alerts).
struct BodyRow {
    const char* labelKey;
    const char* labelDefault;
    // Index into dataArray: 0 is the name, 1 the height, 2 body fat and 3 the weight.
    // cellForRowAtIndexPath and didSelectRowAtIndexPath choose their cases by these numbers, so
    // they must stay in step with the order of the newest-value list.
    std::size_t entry;
    const char* icon;
    bool tinted;
    // Empty for the name and height rows, which open an alert instead of a history; otherwise
    // passed as it stands to the history screen as its database row.
    const char* column;
    // The history's title: the label, or "group, side" for the paired girths.
    const char* groupKey;
};

// Sections 2 to 4 fill only two of their four slots. The rest are value-initialised rows with null
// pointers, and they are never reached because kRowsPerSection caps each section.
constexpr std::array<std::array<BodyRow, 4>, 5> kSections = {{
    {{{"ProfileName", "Name", 0, "769-male", true, "", nullptr},
      {"Height", "Height", 1, "884-ruler", true, "", nullptr},
      {"BodyFat", "Body Fat", 2, "bodyfat", true, "body_fat", nullptr},
      {"Weight", "Weight", 3, "scale", true, "weight", nullptr}}},
    {{{"Neck", "Neck", 4, "tracker_neck", false, "neck", nullptr},
      {"Chest", "Chest", 5, "chest_icon", false, "chest", nullptr},
      {"Waist", "Waist", 6, "tracker_waist", false, "waist", nullptr},
      {"Hips", "Hips", 7, "tracker_hips", false, "hips", nullptr}}},
    {{{"Left", "Left", 8, "tracker_biseps_left", false, "biceps_left", "Biceps"},
      {"Right", "Right", 9, "tracker_biceps_right", false, "biceps_right", "Biceps"}}},
    {{{"Left", "Left", 10, "tracker_thighs_left", false, "tighs_left", "Thighs"},
      {"Right", "Right", 11, "tracker_thighs_right", false, "tighs_right", "Thighs"}}},
    {{{"Left", "Left", 12, "tracker_calves_left", false, "calves_left", "Calves"},
      {"Right", "Right", 13, "tracker_calves_right", false, "calves_right", "Calves"}}},
}};
// Must match the filled rows of each kSections entry; numberOfSections returns 5, which matches
// both arrays.
constexpr std::array<long, 5> kRowsPerSection = {4, 4, 2, 2, 2};
// Section 1's empty key is never looked up, since titleForHeaderInSection answers that section
// before it reaches this table.
constexpr std::array<const char*, 5> kHeaderKeys = {"GeneralInformation", "", "Biceps", "Thighs", "Calves"};

// at() throws std::out_of_range for an index outside the table. A negative section or row, cast to
// size_t, becomes huge and so throws too.
const BodyRow& rowAt(const platform::IndexPath& indexPath) {
    return kSections.at(static_cast<std::size_t>(indexPath.section))
        .at(static_cast<std::size_t>(indexPath.row));
}

// For a paired girth the title joins group and side, for example the Biceps Right row gives the
// localized "Biceps, Right"; every other row uses its own label.
std::string historyTitle(const BodyRow& row) {
    if (!row.groupKey) {
        return platform::LocalizedUI(row.labelKey, row.labelDefault);
    }
    return platform::LocalizedUI(row.groupKey, row.groupKey) + ", " +
           platform::LocalizedUI(row.labelKey, row.labelKey);
}

}  // namespace

BodyViewController::BodyViewController(platform::TableViewStyle)
    : platform::TableViewController(platform::TableViewStyle::Grouped) {}

BodyViewController::~BodyViewController() = default;

void BodyViewController::viewDidLoad() {
    // Observers and import callbacks hold only a weak pointer, so they do not keep the controller
    // alive. The tokens kept in observations_ hold the registrations.
    std::weak_ptr<BodyViewController> weak = sharedAs<BodyViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    observations_.push_back(center.addObserver(KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
        if (auto self = weak.lock()) {
            self->styleDidChangeNotification();
        }
    }));
    observations_.push_back(center.addObserver(BodyTracker::kNewDataNotification,
                                               [weak](const platform::Notification& notification) {
                                                   if (auto self = weak.lock()) {
                                                       self->receiveNotification(notification);
                                                   }
                                               }));
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    setTitle(platform::LocalizedUI("BodyStats", "Body Stats"));
    // Each imported sample opens the database, inserts one value and closes it again. The writer
    // returns false once the controller is gone, so the import treats that sample as not stored.
    // The last callback refreshes the list after importing.
    healthImport = std::make_shared<BodyHealthImport>(BodyHealthImport::Writer{
        &KVDefaults::standard(),
        [weak](const std::string& date, const std::string& value, const std::string& column) {
            auto self = weak.lock();
            if (!self) {
                return false;
            }
            self->openDB();
            const bool stored = self->insertEntryIntoTrackerWithDate(date, value, column);
            self->closeDB();
            return stored;
        },
        false,
        [weak] {
            if (auto self = weak.lock()) {
                self->reloadList();
            }
        }});
    reloadList();
    // On phones one history screen is made here and reused; on tablets openHistory takes it from
    // the split view instead.
    if (!KVStyle::isTablet()) {
        data = std::make_shared<WeightTrackerViewController>(platform::TableViewStyle::Plain);
    }
}

void BodyViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    reloadList();
    // Each appearance makes a new health store and starts the import again, so new samples are
    // picked up every time the screen returns.
    if (platform::HealthStore::isHealthDataAvailable()) {
        healthStore = std::make_shared<platform::HealthStore>();
        healthImport->start(healthStore);
    }
}

unsigned BodyViewController::supportedInterfaceOrientations() const {
    return KVStyle::isTablet() ? platform::InterfaceOrientationMaskLandscape
                               : platform::InterfaceOrientationMaskPortrait;
}

void BodyViewController::reloadList() {
    openDB();
    const bool read = getLastDataFromTableTracker();
    closeDB();
    // When the read fails, dataArray and the table keep their previous contents and only the
    // failure is reported.
    if (!read) {
        ReadFailure::tell();
        return;
    }
    tableView()->reloadData();
}

bool BodyViewController::getLastDataFromTableTracker() {
    auto values = BodyTracker::newestValuesChecked(database);
    // Values that cannot be read leave the list and the stored name and height as they were.
    if (values.failed()) {
        return false;
    }
    dataArray = *std::move(values);
    auto& group = KVDefaults::group();
    // Copies the name and the height in the shown unit into the shared group defaults, so code
    // outside this screen can read them.
    group.setString("userName", dataArray[0]);
    group.setString("userHeight", dataArray[1]);
    group.synchronize();
    return true;
}

bool BodyViewController::insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData,
                                                        const std::string& forRow) {
    // Rejects any column BodyTracker does not count as a value column. Only the height is
    // converted on write, into the stored unit; the weight and body-fat samples from the import,
    // and the name, go in unconverted. The name is written under the "lbm" column.
    return BodyTracker::isValueColumn(forRow) && trackerWriter().writeAndTellWatch(BodyTracker::storedRow(
                                                     forRow, date, withData, forRow == "height"));
}

void BodyViewController::enterName() {
    const std::string name =
        nameAlert && !nameAlert->textFields().empty() ? nameAlert->textFields()[0]->text() : "";
    if (name.empty()) {
        return;
    }
    openDB();
    // Each entry is stamped with the current UTC instant, so every save adds a new row instead of
    // replacing one.
    const bool written = insertEntryIntoTrackerWithDate(BodyTracker::utcDateText(), name, "lbm");
    closeDB();
    if (!written) {
        WriteFailure::tell();
        return;
    }
    platform::NotificationCenter::defaultCenter().post(BodyTracker::kNewDataNotification);
}

void BodyViewController::enterHeight() {
    const std::string height =
        heightAlert && !heightAlert->textFields().empty() ? heightAlert->textFields()[0]->text() : "";
    // A separator alone holds no height either.
    if (height.find_first_of("0123456789") == std::string::npos) {
        return;
    }
    openDB();
    const bool written = insertEntryIntoTrackerWithDate(BodyTracker::utcDateText(), height, "height");
    closeDB();
    if (!written) {
        WriteFailure::tell();
        return;
    }
    platform::NotificationCenter::defaultCenter().post(BodyTracker::kNewDataNotification);
    auto& group = KVDefaults::group();
    // The group gets the same converted text that the insert stored.
    group.setString("userHeight", BodyTracker::storedValue("height", height, true));
    group.synchronize();
}

bool BodyViewController::isAcceptableHeightText(const std::string& text) {
    // Digits, then at most one point or comma with up to three decimals. For example "175", "175,"
    // and "175,5" match, while "1.2345" and "1.2.3" do not. The empty text matches, so the field
    // can be cleared.
    static const std::regex pattern("^[0-9]*((\\.|,)[0-9]{0,3})?$");
    return std::regex_match(text, pattern);
}

bool BodyViewController::shouldChangeCharacters(platform::TextField& field, platform::TextRange range,
                                                const std::string& replacement) {
    // Tests the whole text as it would read after the edit, so a paste of several characters is
    // checked as a unit.
    return isAcceptableHeightText(platform::TextRange::replacing(field.text(), range, replacement));
}

void BodyViewController::showValueAlert(bool forName) {
    const std::string title =
        forName ? platform::LocalizedUI("ProfileName", "Name") : platform::LocalizedUI("Height", "Height");
    auto alert =
        platform::AlertController::create(title, std::nullopt, platform::AlertControllerStyle::Alert);
    std::weak_ptr<BodyViewController> weak = sharedAs<BodyViewController>();
    alert->addTextField([forName, weak](platform::TextField& field) {
        field.traits().keyboardAppearance =
            static_cast<platform::KeyboardAppearance>(KVStyle::keyboardAppearance());
        // Only the height field gets the decimal pad and this controller as delegate, so
        // shouldChangeCharacters filters that field alone; the name field takes any text.
        if (!forName) {
            field.traits().keyboardType = platform::KeyboardType::DecimalPad;
            if (auto self = weak.lock()) {
                field.setDelegate(self->sharedAs<platform::TextFieldDelegate>());
            }
        }
    });
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Cancel", "Cancel"),
                                                   platform::AlertActionStyle::Cancel));
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"),
                                                   platform::AlertActionStyle::Default,
                                                   [weak, forName](platform::AlertAction&) {
                                                       if (auto self = weak.lock()) {
                                                           forName ? self->enterName() : self->enterHeight();
                                                       }
                                                   }));
    (forName ? nameAlert : heightAlert) = alert;
    presentViewController(alert, true);
}

void BodyViewController::showTrackerDetails() {
    // data is null when no history screen has been made or found, and then nothing is shown.
    if (!data) {
        return;
    }
    data->setDatabaseRow(pendingColumn_);
    data->setTitle(pendingTitle_);
    if (!KVStyle::isTablet()) {
        if (auto navigation = navigationController()) {
            navigation->pushViewController(data, true);
        }
        return;
    }
    // On tablets the history already sits in the split view's detail. Popping to its root uncovers
    // it, and reloadTable refreshes it for the new column.
    auto detail = std::dynamic_pointer_cast<platform::NavigationController>(
        splitViewController() ? splitViewController()->viewControllers().back() : nullptr);
    if (detail && detail->viewControllers().size() > 1) {
        detail->popToRootViewController(true);
    }
    data->reloadTable();
}

void BodyViewController::openHistory(const std::string& column, const std::string& title) {
    if (KVStyle::isTablet()) {
        auto split = splitViewController();
        auto detail = std::dynamic_pointer_cast<platform::NavigationController>(
            split && split->viewControllers().size() > 1 ? split->viewControllers().back() : nullptr);
        if (detail && !detail->viewControllers().empty()) {
            // The cast gives null when the detail's root is not a WeightTrackerViewController, and
            // showTrackerDetails then returns without showing anything.
            data = std::dynamic_pointer_cast<WeightTrackerViewController>(detail->viewControllers().front());
        }
    }
    pendingColumn_ = column;
    pendingTitle_ = title;
    showTrackerDetails();
}

void BodyViewController::receiveNotification(const platform::Notification& notification) {
    if (notification.name == BodyTracker::kNewDataNotification) {
        reloadList();
    }
}

void BodyViewController::styleDidChangeNotification() {
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->reloadData();
}

long BodyViewController::numberOfRowsInSection(platform::TableView&, long section) {
    // Any section outside 0 to 4 has no rows.
    return section >= 0 && section < 5 ? kRowsPerSection[static_cast<std::size_t>(section)] : 0;
}

std::optional<std::string> BodyViewController::titleForHeaderInSection(platform::TableView&, long section) {
    if (section == 1) {
        // Section 1 gets a one-space title rather than no title at all.
        return std::string(" ");
    }
    const std::string key = kHeaderKeys.at(static_cast<std::size_t>(section));
    // Only section 0 has an English fallback; the other sections fall back to their key.
    return platform::LocalizedUI(key, section == 0 ? "General Information" : key);
}

std::shared_ptr<platform::TableViewCell> BodyViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    auto cell = BodyCell::dequeue(table, true);
    const BodyRow& row = rowAt(indexPath);
    // Shows "-" for an entry the newest-value list does not have.
    const std::string entry = row.entry < dataArray.size() ? dataArray[row.entry] : "-";
    std::string value;
    if (row.entry == 0) {
        value = entry;
    } else if (row.entry == 2) {
        // Body fat gets "%" with no space. The weight gets the weight unit, and the height and
        // every girth get the height unit, each after a space.
        value = TrimmingZero::stringByTrimmingZeroIndex(entry, 1) + "%";
    } else {
        value = TrimmingZero::stringByTrimmingZeroIndex(entry, 1) + " " +
                BodyTracker::unitText(row.entry == 3 ? "weight" : "height");
    }
    cell->textLabel()->setText(platform::LocalizedUI(row.labelKey, row.labelDefault));
    cell->detailTextLabel()->setText(value);
    BodyCell::setIcon(*cell, row.icon, row.tinted);
    return cell;
}

std::optional<double> BodyViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                  const platform::IndexPath&) {
    return kRowHeight;
}

void BodyViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                 const platform::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const BodyRow& row = rowAt(indexPath);
    // Entry 0 opens the name alert and entry 1 the height alert.
    if (row.entry == 0 || row.entry == 1) {
        showValueAlert(row.entry == 0);
        return;
    }
    openHistory(row.column, historyTitle(row));
}
