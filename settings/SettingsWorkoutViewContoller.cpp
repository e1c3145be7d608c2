#include "settings/SettingsWorkoutViewContoller.h"

#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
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
#include "settings/VXWeightEntryForm.h"
#include "settings/WeakCall.h"

namespace {

using Row = SettingsWorkoutViewContoller::Row;

constexpr double kWorkoutSettingsRowHeight = 44;
constexpr double kFooterInset = 12;
constexpr long kPreparationTimeSection = 1;

platform::Font workoutFooterFont() {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(14, false));
}

}  // namespace

std::vector<Row> SettingsWorkoutViewContoller::rowsForCurrentEdition() {
    std::vector<Row> rows = KVConstants::sharedInstance().isKelvaroTorsa()
                                ? std::vector<Row>{Row::Calories, Row::PreparationTime, Row::Voice}
                                : std::vector<Row>{Row::TimerAutostart, Row::BreakTimer, Row::Calories,
                                                   Row::PastLogs, Row::SortLogs};
    if (!platform::Device::current().isTablet()) {
        rows.push_back(Row::GraphOnLandscape);
    }
    return rows;
}

void SettingsWorkoutViewContoller::viewDidLoad() {
    rows_ = rowsForCurrentEdition();
    for (long seconds = 5; seconds <= 60; seconds += 5) {
        arrayOfTitle.push_back(std::to_string(seconds));
    }
    styleObservation_ = observeStyleChanges(sharedAs<SettingsWorkoutViewContoller>());
    // The table fills the screen's view, which its navigation and tab controllers then fit into
    // the room between their bars.
    tableView = platform::TableView::create(view()->bounds(), platform::TableViewStyle::Grouped);
    tableView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                   platform::AutoresizingFlexibleHeight);
    tableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView->setTableFooterView(platform::View::create());
    tableView->registerCell(
        "Cell", [] { return platform::TableViewCell::create(platform::TableViewCellStyle::Value1, "Cell"); });
    tableView->setDataSource(sharedAs<platform::TableViewDataSource>());
    tableView->setDelegate(sharedAs<platform::TableViewDelegate>());
    view()->addSubview(tableView);
    makeSwitchCells();
}

void SettingsWorkoutViewContoller::makeSwitchCells() {
    auto self = sharedAs<SettingsWorkoutViewContoller>();
    using Self = SettingsWorkoutViewContoller;
    const auto make = [&](const char* icon, const char* key, const char* text, void (Self::*target)()) {
        return SettingsSwitchCell::create(icon, platform::LocalizedUI(key, text), weakCall(self, target));
    };
    timerAutostartSwitchCell =
        make("759-refresh-2", "TimerAutostart", "Automatic timer", &Self::timerAutostartSwitchChanged);
    lastBreaktimerSwitchCell =
        make("timer-darkGray", "Break Timer", "Break Timer", &Self::lastBreaktimerSwitchChanged);
    caloriesSwitchCell = make("flame", "Calories", "Calories", &Self::caloriesSwitchChanged);
    pastLogsSwitchCell = make("830-pencil_orange", "PastLogs", "Previous logs", &Self::pastLogsSwitchChanged);
    sortLogsSwitchCell = make("890-sort-ascending", "SortLogs", "Logs sorting", &Self::sortLogsSwitchChanged);
    graphInLandscapeSwitchCell = make("858-line-chart-1", "GraphOnLandscape", "Graph on landscape",
                                      &Self::graphInLandscapeSwitchChanged);
    voiceSwitchCell = make("773-sound-2", "Voice", "Voice", &Self::voiceSwitchChanged);
}

void SettingsWorkoutViewContoller::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    tableView->reloadData();
    auto& group = KVDefaults::group();
    timerAutostartSwitchCell->switchView()->setOn(group.boolForKey("TimerAutostart"));
    lastBreaktimerSwitchCell->switchView()->setOn(group.boolForKey("LastBreaktimer"));
    caloriesSwitchCell->switchView()->setOn(group.boolForKey("settingCalories"));
    pastLogsSwitchCell->switchView()->setOn(group.boolForKey("workoutLastLogsSettings"));
    sortLogsSwitchCell->switchView()->setOn(group.boolForKey("sortLogsSettings"));
    graphInLandscapeSwitchCell->switchView()->setOn(group.boolForKey("graphRotateSettings"));
    voiceSwitchCell->switchView()->setOn(group.boolForKey("voiceSettings"));
    refreshSortIcon();
}

long SettingsWorkoutViewContoller::numberOfSections(platform::TableView&) {
    return long(rows_.size());
}

std::shared_ptr<SettingsSwitchCell> SettingsWorkoutViewContoller::switchCellFor(Row row) const {
    switch (row) {
        case Row::TimerAutostart:
            return timerAutostartSwitchCell;
        case Row::BreakTimer:
            return lastBreaktimerSwitchCell;
        case Row::Calories:
            return caloriesSwitchCell;
        case Row::PastLogs:
            return pastLogsSwitchCell;
        case Row::SortLogs:
            return sortLogsSwitchCell;
        case Row::GraphOnLandscape:
            return graphInLandscapeSwitchCell;
        case Row::Voice:
            return voiceSwitchCell;
        case Row::PreparationTime:
            return nullptr;
    }
    return nullptr;
}

std::shared_ptr<platform::TableViewCell> SettingsWorkoutViewContoller::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    if (indexPath.section >= long(rows_.size())) {
        return nullptr;
    }
    const Row row = rows_[std::size_t(indexPath.section)];
    if (auto cell = switchCellFor(row)) {
        return cell;
    }
    auto cell = table.dequeueReusableCell("Cell", indexPath);
    SettingsRowStyle::setIcon(*cell, "timer-orange");
    SettingsRowStyle::applyTheme(*cell);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->textLabel()->setText(platform::LocalizedUI("PreparationTime", "Preparation time"));
    cell->detailTextLabel()->setText(std::to_string(KVDefaults::group().integerForKey("TimerPreparation")) +
                                     " " + platform::LocalizedUI("SecondsShort", "sec"));
    cell->detailTextLabel()->setTextColor(KVStyle::orangeColor());
    return cell;
}

std::string SettingsWorkoutViewContoller::footerText(long section) const {
    if (section < 0 || section >= long(rows_.size())) {
        return {};
    }
    const auto& group = KVDefaults::group();
    switch (rows_[std::size_t(section)]) {
        case Row::TimerAutostart:
            return platform::LocalizedUI("FooterForTimerAutostart",
                                         "Break timer will start automatically every time you add new log.");
        case Row::BreakTimer:
            return platform::LocalizedUI(
                "FooterForBreakTimerSave",
                "Activate this option to save separate break times for every exercise.");
        case Row::Calories:
            return KVConstants::sharedInstance().isKelvaroTorsa()
                       ? std::string()
                       : platform::LocalizedUI(
                             "FooterForCalories",
                             "To count calories start workout timer at the beginning of your workout "
                             "and stop it at the end. Don't stop workout timer between sets to get "
                             "more accurate results.");
        case Row::PastLogs:
            return group.boolForKey("workoutLastLogsSettings")
                       ? platform::LocalizedUI(
                             "OnFooterForPastLogs",
                             "Show only previous logs for exercise, that were created within selected "
                             "workout.")
                       : platform::LocalizedUI(
                             "OffFooterForPastLogs",
                             "Show all previous logs for exercise unattached to any workout.");
        case Row::SortLogs:
            return group.boolForKey("sortLogsSettings")
                       ? platform::LocalizedUI(
                             "OnFooterForLogsSort",
                             "Logs are sorted in descending order. New logs at the top, old logs at "
                             "the bottom of the list.")
                       : platform::LocalizedUI(
                             "OffFooterForLogsSort",
                             "Logs are sorted in ascending order. Old logs at the top, new logs at the "
                             "bottom of the list.");
        case Row::GraphOnLandscape:
            return platform::LocalizedUI(
                "FooterForGraphOnLandscape",
                "On screen where you add new logs, rotate your iPhone to landscape mode to show "
                "progress graph.");
        case Row::PreparationTime:
            return platform::LocalizedUI("FooterForPreparationTime",
                                         "Time to prepare for the first exercise of your workout.");
        case Row::Voice:
            return platform::LocalizedUI("FooterForVoice", "Voice commands during your workout.");
    }
    return {};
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
    return platform::View::create(platform::Rect::make(0, 0, table.bounds().width(), 1));
}

std::optional<double> SettingsWorkoutViewContoller::heightForFooterInSection(platform::TableView& table,
                                                                             long section) {
    const std::string text = footerText(section);
    const double width = table.bounds().width() - 2 * kFooterInset;
    return (text.empty() ? 0 : SettingsFooterView::textHeight(text, workoutFooterFont(), width)) +
           2 * kFooterInset;
}

std::shared_ptr<platform::View> SettingsWorkoutViewContoller::viewForFooterInSection(
    platform::TableView& table, long section) {
    const double height = *heightForFooterInSection(table, section);
    return SettingsFooterView::make(footerText(section), workoutFooterFont(),
                                    {table.bounds().width(), height}, kFooterInset);
}

void SettingsWorkoutViewContoller::didSelectRowAtIndexPath(platform::TableView& table,
                                                           const platform::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section < long(rows_.size()) &&
        rows_[std::size_t(indexPath.section)] == Row::PreparationTime) {
        showPreparationTimePickerView();
    }
}

void SettingsWorkoutViewContoller::storeSwitch(const SettingsSwitchCell& cell, const char* key,
                                               bool sendToWatch) {
    KVDefaults::group().setBool(key, cell.switchView()->isOn());
    KVDefaults::group().synchronize();
    if (sendToWatch) {
        KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
    }
}

void SettingsWorkoutViewContoller::timerAutostartSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Timer Autostart Switch");
    storeSwitch(*timerAutostartSwitchCell, "TimerAutostart", true);
    tableView->reloadData();
}

void SettingsWorkoutViewContoller::lastBreaktimerSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Timer Save Switch");
    storeSwitch(*lastBreaktimerSwitchCell, "LastBreaktimer", true);
}

void SettingsWorkoutViewContoller::caloriesSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Units Switch");
    const auto lastWeight = KVDefaults::group().stringForKey("lastWeight");
    const bool noWeightKnown = lastWeight && (*lastWeight == "0" || *lastWeight == "0.0");
    if (!noWeightKnown || !caloriesSwitchCell->switchView()->isOn()) {
        storeSwitch(*caloriesSwitchCell, "settingCalories", true);
        return;
    }
    VXWeightEntryForm::present(sharedAs<platform::ViewController>(),
                               weakCall(sharedAs<SettingsWorkoutViewContoller>(),
                                        &SettingsWorkoutViewContoller::updateCaloriesSwitcherCell));
}

void SettingsWorkoutViewContoller::updateCaloriesSwitcherCell() {
    caloriesSwitchCell->switchView()->setOn(KVDefaults::group().boolForKey("settingCalories"));
}

void SettingsWorkoutViewContoller::pastLogsSwitchChanged() {
    storeSwitch(*pastLogsSwitchCell, "workoutLastLogsSettings", true);
    tableView->reloadData();
}

void SettingsWorkoutViewContoller::sortLogsSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Logs Sort");
    storeSwitch(*sortLogsSwitchCell, "sortLogsSettings", true);
    refreshSortIcon();
    tableView->reloadData();
}

void SettingsWorkoutViewContoller::refreshSortIcon() {
    sortLogsSwitchCell->setIcon(KVDefaults::group().boolForKey("sortLogsSettings") ? "889-sort-descending"
                                                                                   : "890-sort-ascending");
}

void SettingsWorkoutViewContoller::graphInLandscapeSwitchChanged() {
    platform::Analytics::logEvent("Selected View: Settings -> Graph Switch");
    storeSwitch(*graphInLandscapeSwitchCell, "graphRotateSettings", false);
}

void SettingsWorkoutViewContoller::voiceSwitchChanged() {
    storeSwitch(*voiceSwitchCell, "voiceSettings", false);
}

long SettingsWorkoutViewContoller::numberOfRowsInComponent(platform::PickerView&, long) {
    return long(arrayOfTitle.size());
}

std::optional<std::string> SettingsWorkoutViewContoller::titleForRow(platform::PickerView&, long row, long) {
    return row >= 0 && row < long(arrayOfTitle.size()) ? std::optional(arrayOfTitle[std::size_t(row)])
                                                       : std::nullopt;
}

void SettingsWorkoutViewContoller::showPreparationTimePickerView() {
    auto tabs = tabBarController();
    auto parent = (!platform::Device::current().isTablet() && tabs) ? tabs->view() : view();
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
    const long row = timerPicker->pickerView->selectedRowInComponent(0);
    if (row >= 0 && row < long(arrayOfTitle.size())) {
        KVDefaults::group().setInteger("TimerPreparation", std::stol(arrayOfTitle[std::size_t(row)]));
        KVDefaults::group().synchronize();
        tableView->beginUpdates();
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
    if (timerPicker) {
        timerPicker->hidePickerContainerView();
        timerPicker.reset();
    }
}

void SettingsWorkoutViewContoller::styleDidChangeNotification() {
    for (const auto& cell :
         {timerAutostartSwitchCell, lastBreaktimerSwitchCell, caloriesSwitchCell, pastLogsSwitchCell,
          sortLogsSwitchCell, graphInLandscapeSwitchCell, voiceSwitchCell}) {
        cell->applyTheme();
    }
    tableView->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView->reloadData();
}
