/*
 * Shows one segmented-control row per VXUnitRows entry, with a localized hint as the footer. Each
 * cell's selected segment is read from the group defaults store. A change is mapped from the
 * cell's tag and segment to a key and a value, written to both the standard and the group store in
 * one SettingsChange, and then the defaults are queued for export to the watch. A failed save puts
 * the control back to what the group store still holds. Style notifications recolor the background
 * and reload every row.
 */
#include "settings/SettingsUnitsViewController.h"

#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/SettingsChange.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "settings/PTSegmentedControlCell.h"
#include "settings/SettingsFooterView.h"
#include "settings/SettingsStyleObserver.h"
#include "settings/VXUnitRows.h"

namespace {

// Total horizontal inset of the footer text: the text is measured at the table width minus this,
// then placed at half of it from the left.
constexpr double kUnitsFooterMargin = 40;

std::string unitsFooterText() {
    return platform::LocalizedUI(
        "FooterForUnits",
        "You can quickly switch units on screen where you add new logs. Tap and hold "
        "text field where you enter weight to see the unit selection menu.");
}

platform::Font unitsFooterFont() {
    return KVStyle::regularFontWithSize(14, true);
}

// A weight unit that is neither "Kg" nor "Lb" shows as stone, as the weight row always did.
long weightAwareSegment(long row, const std::optional<std::string>& value) {
    // A negative segment means the stored value matched no segment of this row. Only row 0 turns
    // that into segment 2; for example a missing weight unit selects 2, while a missing value on
    // row 1 stays negative.
    const long segment = VXUnitRows::segmentForValue(row, value);
    return row == 0 && segment < 0 ? 2 : segment;
}

}  // namespace

void SettingsUnitsViewController::viewDidLoad() {
    // The token is kept as a member for as long as the controller lives.
    styleObservation_ = observeStyleChanges(sharedAs<SettingsUnitsViewController>());
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    tableView()->setTableFooterView(platform::View::create());
    tableView()->setScrollEnabled(false);
    // The segmented cell class must be registered before cellForRowAtIndexPath dequeues it by the
    // same identifier.
    tableView()->registerCell(PTSegmentedControlCell::kReuseIdentifier,
                              [] { return PTSegmentedControlCell::create(); });
}

long SettingsUnitsViewController::numberOfRowsInSection(platform::TableView&, long) {
    return VXUnitRows::kNumberOfRows;
}

std::shared_ptr<platform::TableViewCell> SettingsUnitsViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PTSegmentedControlCell>(
        tableView.dequeueReusableCell(PTSegmentedControlCell::kReuseIdentifier, indexPath));
    // Set on every dequeue, because a reused cell must report its changes to this controller.
    cell->delegate = sharedAs<SettingsUnitsViewController>();
    cell->textLabel()->setTextColor(KVStyle::cellTextColor());
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    // The change handler later passes cell.tag() to VXUnitRows as the row, so it must be the same
    // index that is passed here.
    VXUnitRows::configureCell(*cell, indexPath.row, KVStyle::regularFontWithSize(17, false));
    // rows() is indexed by the table row, so every row below kNumberOfRows needs an entry.
    const auto& key = VXUnitRows::rows()[std::size_t(indexPath.row)].defaultsKey;
    // Reads the group store, the same store that the failed-save path reads back from.
    cell->segmentedControl()->setSelectedSegmentIndex(
        weightAwareSegment(indexPath.row, KVDefaults::group().stringForKey(key)));
    return cell;
}

std::optional<double> SettingsUnitsViewController::heightForFooterInSection(platform::TableView& tableView,
                                                                            long) {
    // For a 375-point-wide table, the text is measured at 335 points wide.
    return SettingsFooterView::textHeight(unitsFooterText(), unitsFooterFont(),
                                          tableView.bounds().width() - kUnitsFooterMargin);
}

std::shared_ptr<platform::View> SettingsUnitsViewController::viewForFooterInSection(
    platform::TableView& tableView, long section) {
    const double width = tableView.bounds().width();
    // The footer's height comes from heightForFooterInSection, so the view and the height reported
    // to the table agree. The optional always holds a value here.
    const double height = *heightForFooterInSection(tableView, section);
    // The text keeps half the margin it was measured with on either side.
    auto footer = platform::View::create(platform::Rect::make(0, 0, width, height));
    auto text = SettingsFooterView::make(unitsFooterText(), unitsFooterFont(),
                                         {width - kUnitsFooterMargin, height}, 0);
    // With a 375-point table the text sits at x = 20 and is 335 wide, leaving 20 points on the
    // right.
    text->setFrame(platform::Rect::make(kUnitsFooterMargin / 2, 0, width - kUnitsFooterMargin, height));
    footer->addSubview(text);
    return footer;
}

void SettingsUnitsViewController::segmentedControlCellValueDidChange(PTSegmentedControlCell& cell) {
    const auto key = VXUnitRows::keyForTag(cell.tag());
    const auto value =
        VXUnitRows::valueForSegment(cell.tag(), cell.segmentedControl()->selectedSegmentIndex());
    // An unknown tag or segment writes nothing, but the export below still runs.
    if (key && value) {
        SettingsChange change;
        change.set(KVDefaults::standard(), *key, *value).set(KVDefaults::group(), *key, *value);
        // On failure, the control goes back to the stored value and the export is skipped.
        if (!change.save()) {
            cell.segmentedControl()->setSelectedSegmentIndex(
                weightAwareSegment(cell.tag(), KVDefaults::group().stringForKey(*key)));
            return;
        }
    }
    // Runs after every successful save, and also when key or value was missing.
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

void SettingsUnitsViewController::styleDidChangeNotification() {
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    // reloadData calls cellForRowAtIndexPath again, so every cell takes the new text and
    // background colors.
    tableView()->reloadData();
}
