/*
 * Runs the workout part of Settings from one static table of Setting records. Each record is
 * either a switch row, whose cell is reached through a member pointer, or the preparation-time
 * picker row, which has no cell. The edition (Torsa or others) and the device type choose which
 * records are shown, and each shown record gets a section of its own, with a footer that can
 * follow its switch. viewDidLoad must come first: it fixes rows_, fills the 5 to 60 second picker
 * titles, and builds the table and one switch cell per distinct cell member. After that,
 * viewWillAppear loads the switch positions from the group defaults, and the change handlers write
 * them back through storeSwitch.
 */
#include "settings/SettingsWorkoutViewContoller.h"

#include <algorithm>

#include "body/BodyTracker.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/SettingsChange.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "settings/SettingsFooterView.h"
#include "settings/SettingsRowStyle.h"
#include "settings/SettingsStyleObserver.h"
#include "settings/SettingsSwitchCell.h"
#include "settings/SettingsText.h"
#include "settings/VXWeightEntryForm.h"
#include "settings/WeakCall.h"

namespace {

using Row = SettingsWorkoutViewContoller::Row;

// Every row has this one height, switch and picker rows alike.
constexpr double kWorkoutSettingsRowHeight = 44;
// Applied on the left and right of the footer text and above and below it, so an empty footer is
// still 2 × 12 = 24 high.
constexpr double kFooterInset = 12;
// The section of the preparation-time row in the Torsa order, which is Calories, PreparationTime,
// Voice and, on phones, GraphOnLandscape. Only that edition shows the row.
constexpr long kPreparationTimeSection = 1;

// Used both to measure and to draw footers, so the measured height fits the drawn text; the size
// follows the user's content size setting.
platform::Font workoutFooterFont() {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(14, false));
}

}  // namespace

// Every rows are shown in both editions; Others and Torsa rows are shown in one edition only.
enum class SettingsWorkoutViewContoller::Editions { Others, Torsa, Every };

// One row of the workout settings: its filters, looks, defaults key, footers and the controller
// members it is bound to.
struct SettingsWorkoutViewContoller::Setting {
    Row row;
    Editions editions;
    bool phonesOnly;
    const char* icon;
    const char* iconWhenOn;  // null: the icon does not follow the switch
    SettingsText title;
    const char* key;  // in the group defaults
    bool watchHears;  // the group defaults are sent to the watch when the row changes its key
    SettingsText footer;
    SettingsText footerWhenOn;  // none: the footer does not follow the switch
    // Two records may share one cell member (both Calories rows do), so one cell and one key serve
    // both editions; switchSettings lists each member once.
    std::shared_ptr<SettingsSwitchCell> SettingsWorkoutViewContoller::*cell;  // null: a picker row
    // Run when the switch flips; null for the picker row, which reacts to taps instead.
    void (SettingsWorkoutViewContoller::*changed)();
};

// In table order, the rows of either edition are in their screen order.
const std::vector<SettingsWorkoutViewContoller::Setting>& SettingsWorkoutViewContoller::settings() {
    using S = SettingsWorkoutViewContoller;
    using E = Editions;
    static constexpr SettingsText caloriesFooter{
        "FooterForCalories",
        "To count calories start workout timer at the beginning of your workout and stop it at the end. "
        "Don't stop workout timer between sets to get more accurate results."};
    // Built once, on the first call, and returned by reference, so the Setting pointers kept in
    // rows_ stay valid. Order matters: settingOf returns the first record for a Row, and
    // settingsForCurrentEdition keeps this order as the section order.
    static const std::vector<Setting> table = {
        {Row::TimerAutostart,
         E::Others,
         false,
         "759-refresh-2",
         nullptr,
         {"TimerAutostart", "Automatic timer"},
         "TimerAutostart",
         true,
         {"FooterForTimerAutostart", "Break timer will start automatically every time you add new log."},
         {},
         &S::timerAutostartSwitchCell,
         &S::timerAutostartSwitchChanged},
        {Row::BreakTimer,
         E::Others,
         false,
         "timer-darkGray",
         nullptr,
         {"Break Timer", "Break Timer"},
         "LastBreaktimer",
         true,
         {"FooterForBreakTimerSave", "Activate this option to save separate break times for every exercise."},
         {},
         &S::lastBreaktimerSwitchCell,
         &S::lastBreaktimerSwitchChanged},
        {Row::Calories,
         E::Others,
         false,
         "flame",
         nullptr,
         {"Calories", "Calories"},
         "settingCalories",
         true,
         caloriesFooter,
         {},
         &S::caloriesSwitchCell,
         &S::caloriesSwitchChanged},
        {Row::Calories,
         E::Torsa,
         false,
         "flame",
         nullptr,
         {"Calories", "Calories"},
         "settingCalories",
         true,
         {},
         {},
         &S::caloriesSwitchCell,
         &S::caloriesSwitchChanged},
        {Row::PastLogs,
         E::Others,
         false,
         "830-pencil_orange",
         nullptr,
         {"PastLogs", "Previous logs"},
         "workoutLastLogsSettings",
         true,
         {"OffFooterForPastLogs", "Show all previous logs for exercise unattached to any workout."},
         {"OnFooterForPastLogs",
          "Show only previous logs for exercise, that were created within selected workout."},
         &S::pastLogsSwitchCell,
         &S::pastLogsSwitchChanged},
        {Row::SortLogs,
         E::Others,
         false,
         "890-sort-ascending",
         "889-sort-descending",
         {"SortLogs", "Logs sorting"},
         "sortLogsSettings",
         true,
         {"OffFooterForLogsSort",
          "Logs are sorted in ascending order. Old logs at the top, new logs at the bottom of the list."},
         {"OnFooterForLogsSort",
          "Logs are sorted in descending order. New logs at the top, old logs at the bottom of the list."},
         &S::sortLogsSwitchCell,
         &S::sortLogsSwitchChanged},
        {Row::PreparationTime,
         E::Torsa,
         false,
         "timer-orange",
         nullptr,
         {"PreparationTime", "Preparation time"},
         "TimerPreparation",
         false,
         {"FooterForPreparationTime", "Time to prepare for the first exercise of your workout."},
         {},
         nullptr,
         nullptr},
        {Row::Voice,
         E::Torsa,
         false,
         "773-sound-2",
         nullptr,
         {"Voice", "Voice"},
         "voiceSettings",
         false,
         {"FooterForVoice", "Voice commands during your workout."},
         {},
         &S::voiceSwitchCell,
         &S::voiceSwitchChanged},
        {Row::GraphOnLandscape,
         E::Every,
         true,
         "858-line-chart-1",
         nullptr,
         {"GraphOnLandscape", "Graph on landscape"},
         "graphRotateSettings",
         false,
         {"FooterForGraphOnLandscape",
          "On screen where you add new logs, rotate your iPhone to landscape mode to show progress graph."},
         {},
         &S::graphInLandscapeSwitchCell,
         &S::graphInLandscapeSwitchChanged},
    };
    return table;
}

std::vector<const SettingsWorkoutViewContoller::Setting*>
SettingsWorkoutViewContoller::settingsForCurrentEdition() {
    // The edition and the device are read on every call, but viewDidLoad stores the result once in
    // rows_.
    const Editions edition =
        KVConstants::sharedInstance().isKelvaroTorsa() ? Editions::Torsa : Editions::Others;
    const bool tablet = platform::Device::current().isTablet();
    std::vector<const Setting*> shown;
    for (const auto& setting : settings()) {
        // Example: on a phone in the other edition six rows pass (TimerAutostart, BreakTimer,
        // Calories, PastLogs, SortLogs, GraphOnLandscape); on a tablet the phones-only graph row
        // is dropped, leaving five.
        if ((setting.editions == Editions::Every || setting.editions == edition) &&
            !(setting.phonesOnly && tablet)) {
            shown.push_back(&setting);
        }
    }
    return shown;
}

// Goes over all editions rather than the current one, so cells also exist for rows that stay
// hidden, and they are still synced and themed. Of the nine records, eight have a cell, and
// dropping the second Calories record leaves seven.
std::vector<const SettingsWorkoutViewContoller::Setting*> SettingsWorkoutViewContoller::switchSettings() {
    std::vector<const Setting*> switches;
    for (const auto& setting : settings()) {
        const bool listed =
            std::ranges::any_of(switches, [&](const Setting* other) { return other->cell == setting.cell; });
        // The picker row has a null cell and is never added, so the null comparison in the search
        // above cannot match it.
        if (setting.cell && !listed) {
            switches.push_back(&setting);
        }
    }
    return switches;
}

const SettingsWorkoutViewContoller::Setting& SettingsWorkoutViewContoller::settingOf(Row row) {
    // The Row must appear in the table, because the found iterator is used without a check. For
    // Calories this returns the Others record, whose key and cell are the same as the Torsa one's.
    return *std::ranges::find(settings(), row, &Setting::row);
}

// The shown rows in section order, section n holding the n-th row.
std::vector<Row> SettingsWorkoutViewContoller::rowsForCurrentEdition() {
    std::vector<Row> rows;
    for (const auto* setting : settingsForCurrentEdition()) {
        rows.push_back(setting->row);
    }
    return rows;
}

void SettingsWorkoutViewContoller::viewDidLoad() {
    // Fixed for the controller's lifetime; the sections do not change if the edition changes
    // later.
    rows_ = settingsForCurrentEdition();
    // Twelve titles, "5" to "60" in steps of 5. They are kept as text, so the picker shows them as
    // they are and the stored value is matched by string.
    for (long seconds = 5; seconds <= 60; seconds += 5) {
        arrayOfTitle.push_back(std::to_string(seconds));
    }
    // Keeping the token keeps the style observation alive while this controller exists.
    styleObservation_ = observeStyleChanges(sharedAs<SettingsWorkoutViewContoller>());
    // The table fills the screen's view, which its navigation and tab controllers then fit into
    // the room between their bars.
    tableView = platform::TableView::create(view()->bounds(), platform::TableViewStyle::Grouped);
    tableView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                   platform::AutoresizingFlexibleHeight);
    tableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView->setTableFooterView(platform::View::create());
    // Only the picker row is dequeued. The Value1 style gives it the right-hand detail label that
    // shows the seconds.
    tableView->registerCell(
        "Cell", [] { return platform::TableViewCell::create(platform::TableViewCellStyle::Value1, "Cell"); });
    tableView->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableView->setDelegate(sharedAs<platform::TableViewDelegate>());
    view()->addSubview(tableView);
    // The switch cells must exist before the first reload, because cellForRowAtIndexPath returns
    // them directly.
    makeSwitchCells();
}

void SettingsWorkoutViewContoller::makeSwitchCells() {
    const auto self = sharedAs<SettingsWorkoutViewContoller>();
    for (const auto* setting : switchSettings()) {
        // Assigns through the member pointer, so each distinct cell member gets exactly one cell,
        // with the record's plain icon and title.
        this->*setting->cell = SettingsSwitchCell::create(setting->icon, shown(setting->title),
                                                          weakCall(self, setting->changed));
    }
}

SettingsSwitchCell& SettingsWorkoutViewContoller::switchCell(const Setting& setting) const {
    // Requires a record that has a cell and that makeSwitchCells has already run.
    return *(this->*setting.cell);
}

void SettingsWorkoutViewContoller::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    tableView->reloadData();
    // Read again on every appearance, so values changed elsewhere since the last visit are shown.
    // The icon is refreshed after the switch so it matches the stored value.
    for (const auto* setting : switchSettings()) {
        switchCell(*setting).switchView()->setOn(KVDefaults::group().boolForKey(setting->key));
        refreshIcon(*setting);
    }
}

long SettingsWorkoutViewContoller::numberOfSections(platform::TableView&) {
    // One section per shown setting, so a section index is an index into rows_ and each footer
    // belongs to a single setting.
    return long(rows_.size());
}

std::shared_ptr<platform::TableViewCell> SettingsWorkoutViewContoller::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    // An out-of-range section gets no cell.
    if (indexPath.section >= long(rows_.size())) {
        return nullptr;
    }
    const Setting& setting = *rows_[std::size_t(indexPath.section)];
    // Switch rows hand back their long-lived cell, so the switch state is never lost to reuse.
    if (setting.cell) {
        return this->*setting.cell;
    }
    auto cell = table.dequeueReusableCell("Cell", indexPath);
    SettingsRowStyle::setIcon(*cell, setting.icon);
    SettingsRowStyle::applyTheme(*cell);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->textLabel()->setText(shown(setting.title));
    // The stored integer followed by the short seconds label; a stored 15 shows as "15 sec".
    cell->detailTextLabel()->setText(std::to_string(KVDefaults::group().integerForKey(setting.key)) + " " +
                                     platform::LocalizedUI("SecondsShort", "sec"));
    cell->detailTextLabel()->setTextColor(KVStyle::orangeColor());
    return cell;
}

std::string SettingsWorkoutViewContoller::footerText(long section) const {
    // Out-of-range sections get an empty footer, which heightForFooterInSection turns into just
    // the two insets.
    if (section < 0 || section >= long(rows_.size())) {
        return {};
    }
    const Setting& setting = *rows_[std::size_t(section)];
    // The on-footer is used only when it has text and the key is on. For the picker row the empty
    // on-footer stops the check early, so its integer key is never read as a bool. With sorting
    // on, SortLogs shows the descending text.
    const bool followsOn = setting.footerWhenOn.text && KVDefaults::group().boolForKey(setting.key);
    return shown(followsOn ? setting.footerWhenOn : setting.footer);
}

std::optional<std::string> SettingsWorkoutViewContoller::titleForFooterInSection(platform::TableView&,
                                                                                 long section) {
    return footerText(section);
}

std::optional<double> SettingsWorkoutViewContoller::heightForRowAtIndexPath(platform::TableView&,
                                                                            const platform::IndexPath&) {
    return kWorkoutSettingsRowHeight;
}

std::shared_ptr<platform::View> SettingsWorkoutViewContoller::viewForHeaderInSection(
    platform::TableView& table, long) {
    // A 1-point header view takes the place of the default grouped header gap.
    return platform::View::create(platform::Rect::make(0, 0, table.bounds().width(), 1));
}

std::optional<double> SettingsWorkoutViewContoller::heightForFooterInSection(platform::TableView& table,
                                                                             long section) {
    const std::string text = footerText(section);
    // Text is wrapped to the table width minus both insets; the height is that text's height plus
    // 24, or 24 alone for an empty footer such as the Torsa Calories row.
    const double width = table.bounds().width() - 2 * kFooterInset;
    return (text.empty() ? 0 : SettingsFooterView::textHeight(text, workoutFooterFont(), width)) +
           2 * kFooterInset;
}

std::shared_ptr<platform::View> SettingsWorkoutViewContoller::viewForFooterInSection(
    platform::TableView& table, long section) {
    // The height method always returns a value, so dereferencing it here is fine.
    const double height = *heightForFooterInSection(table, section);
    return SettingsFooterView::make(footerText(section), workoutFooterFont(),
                                    {table.bounds().width(), height}, kFooterInset);
}

void SettingsWorkoutViewContoller::didSelectRowAtIndexPath(platform::TableView& table,
                                                           const platform::IndexPath& indexPath) {
    // Only the preparation-time row does anything when tapped; taps on switch rows just deselect.
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section < long(rows_.size()) &&
        rows_[std::size_t(indexPath.section)]->row == Row::PreparationTime) {
        showPreparationTimePickerView();
    }
}

void SettingsWorkoutViewContoller::storeSwitch(Row row) {
    const Setting& setting = settingOf(row);
    // The defaults are sent to the watch only when saveSwitch returns true and the row's key is
    // one the watch is sent.
    if (SettingsChange::saveSwitch(KVDefaults::group(), setting.key, *switchCell(setting).switchView()) &&
        setting.watchHears) {
        KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    }
}

void SettingsWorkoutViewContoller::timerAutostartSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Timer Autostart Switch");
    storeSwitch(Row::TimerAutostart);
    // Reloads the table so the rows and footers show the new switch value.
    tableView->reloadData();
}

void SettingsWorkoutViewContoller::lastBreaktimerSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Timer Save Switch");
    storeSwitch(Row::BreakTimer);
}

void SettingsWorkoutViewContoller::caloriesSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Units Switch");
    const auto lastWeight = KVDefaults::group().stringForKey("lastWeight");
    // Without any weight stored, calories are counted at once.
    const bool noWeightKnown = lastWeight && !BodyTracker::isKnownWeight(*lastWeight);
    // Turning the switch off is always saved. Turning it on is saved at once unless the stored
    // weight fails that check, in which case the weight form comes up instead and nothing is saved
    // here.
    if (!noWeightKnown || !caloriesSwitchCell->switchView()->isOn()) {
        storeSwitch(Row::Calories);
        return;
    }
    // When the form is done, updateCaloriesSwitcherCell sets the switch from whatever the defaults
    // then hold, so the switch can fall back to off.
    VXWeightEntryForm::present(sharedAs<platform::ViewController>(),
                               weakCall(sharedAs<SettingsWorkoutViewContoller>(),
                                        &SettingsWorkoutViewContoller::updateCaloriesSwitcherCell));
}

void SettingsWorkoutViewContoller::updateCaloriesSwitcherCell() {
    caloriesSwitchCell->switchView()->setOn(KVDefaults::group().boolForKey(settingOf(Row::Calories).key));
}

void SettingsWorkoutViewContoller::pastLogsSwitchChanged() {
    storeSwitch(Row::PastLogs);
    // Reloads so that the footer switches between its on and off text.
    tableView->reloadData();
}

void SettingsWorkoutViewContoller::sortLogsSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Logs Sort");
    storeSwitch(Row::SortLogs);
    // The icon is updated only after the new value is saved, because refreshIcon reads it from the
    // defaults.
    refreshIcon(settingOf(Row::SortLogs));
    tableView->reloadData();
}

void SettingsWorkoutViewContoller::refreshIcon(const Setting& setting) {
    // Only records with an on-icon (sorting) swap their icon; for the others the icon set at
    // creation stays.
    if (setting.iconWhenOn) {
        switchCell(setting).setIcon(KVDefaults::group().boolForKey(setting.key) ? setting.iconWhenOn
                                                                                : setting.icon);
    }
}

void SettingsWorkoutViewContoller::graphInLandscapeSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Graph Switch");
    storeSwitch(Row::GraphOnLandscape);
}

void SettingsWorkoutViewContoller::voiceSwitchChanged() {
    storeSwitch(Row::Voice);
}

long SettingsWorkoutViewContoller::numberOfRowsInComponent(platform::PickerView&, long) {
    // One component with the twelve seconds titles.
    return long(arrayOfTitle.size());
}

std::optional<std::string> SettingsWorkoutViewContoller::titleForRow(platform::PickerView&, long row, long) {
    // Rows outside the title list get no title.
    return row >= 0 && row < long(arrayOfTitle.size()) ? std::optional(arrayOfTitle[std::size_t(row)])
                                                       : std::nullopt;
}

void SettingsWorkoutViewContoller::showPreparationTimePickerView() {
    auto tabs = tabBarController();
    // On a phone that is inside a tab controller, the picker is placed over the tab controller's
    // view so that it covers the tab bar too; on a tablet or without tabs it stays in this view.
    auto parent = (!platform::Device::current().isTablet() && tabs) ? tabs->view() : view();
    // Replaces any picker kept from before; the new one fills its parent view.
    timerPicker = PKHPickerContainerView::initWithinView(parent, false);
    auto self = sharedAs<SettingsWorkoutViewContoller>();
    timerPicker->setToolbarItems({platform::BarButtonItem::withSystemItem(
                                      platform::BarButtonSystemItem::Cancel,
                                      weakCall(self, &SettingsWorkoutViewContoller::didTapCancelButton)),
                                  platform::BarButtonItem::flexibleSpace(),
                                  platform::BarButtonItem::withSystemItem(
                                      platform::BarButtonSystemItem::Done,
                                      weakCall(self, &SettingsWorkoutViewContoller::didTapDoneButton))});
    timerPicker->pickerView->setDataSource(sharedAs<platform::PickerViewDataSource>());
    timerPicker->pickerView->setDelegate(sharedAs<platform::PickerViewDelegate>());
    parent->addSubview(timerPicker);
    timerPicker->showPickerContainerView();
    // Preselects the stored value if it is one of the titles: 15 selects row 2. A value such as 7
    // matches no title and leaves the picker at its default row.
    const auto stored = std::to_string(KVDefaults::group().integerForKey("TimerPreparation"));
    const auto found = std::find(arrayOfTitle.begin(), arrayOfTitle.end(), stored);
    if (found != arrayOfTitle.end()) {
        timerPicker->pickerView->selectRow(long(found - arrayOfTitle.begin()), 0, true);
    }
}

void SettingsWorkoutViewContoller::didTapDoneButton() {
    if (!timerPicker) {
        return;
    }
    // The chosen title is parsed back into seconds: row 3 is "20", which stores 20.
    const long row = timerPicker->pickerView->selectedRowInComponent(0);
    if (row >= 0 && row < long(arrayOfTitle.size())) {
        // When SettingsChange::save returns false, the row is not reloaded and the picker just
        // closes.
        if (!SettingsChange::save(KVDefaults::group(), settingOf(Row::PreparationTime).key,
                                  std::stol(arrayOfTitle[std::size_t(row)]))) {
            closePicker();
            return;
        }
        tableView->beginUpdates();
        // Only the preparation-time row is reloaded, so its detail shows the new seconds.
        tableView->reloadRowsAtIndexPaths({platform::IndexPath::forRow(0, kPreparationTimeSection)},
                                          platform::TableViewRowAnimation::Fade);
        tableView->endUpdates();
    }
    closePicker();
}

void SettingsWorkoutViewContoller::didTapCancelButton() {
    closePicker();
}

void SettingsWorkoutViewContoller::closePicker() {
    // Does nothing when no picker is open. Releasing the pointer lets didTapDoneButton detect that
    // no picker is open.
    if (timerPicker) {
        timerPicker->hidePickerContainerView();
        timerPicker.reset();
    }
}

void SettingsWorkoutViewContoller::styleDidChangeNotification() {
    // Covers switch cells of every edition, including hidden ones. The picker row is restyled by
    // the reload below, because cellForRowAtIndexPath applies the theme each time it builds the
    // row.
    for (const auto* setting : switchSettings()) {
        switchCell(*setting).applyTheme();
    }
    tableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView->reloadData();
}
