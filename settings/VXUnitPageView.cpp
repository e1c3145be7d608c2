/*
 * A wizard page with a non-scrolling table of the VXUnitRows rows, each row a segmented-control
 * cell whose changes come back here. create() runs setupPage() before makeTable(). The page is
 * itself the table's data source and delegate and each cell's delegate. Building a cell either
 * presets and stores the locale's unit (units step) or shows the stored unit. A later change is
 * saved through SettingsChange and, on success, the defaults are exported to the watch.
 */
#include "settings/VXUnitPageView.h"

#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/SettingsChange.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "settings/PTSegmentedControlCell.h"
#include "settings/VXUnitRows.h"

namespace {

// Writes directly, without the SettingsChange check, flushes the group defaults, then asks for the
// watch export so the watch sees the preset.
void storeInGroup(const std::string& key, const std::string& value) {
    KVDefaults::group().setString(key, value);
    KVDefaults::group().synchronize();
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

}  // namespace

std::shared_ptr<VXUnitPageView> VXUnitPageView::create(Kind kind, platform::Rect frame) {
    auto page = std::make_shared<VXUnitPageView>(kind, frame);
    page->setupPage();
    page->makeTable();
    return page;
}

void VXUnitPageView::makeTable() {
    tableView_ = platform::TableView::create();
    tableView_->setBackgroundColor(platform::Color::clear());
    tableView_->setScrollEnabled(false);
    tableView_->registerCell(PTSegmentedControlCell::kReuseIdentifier, [] {
        return PTSegmentedControlCell::create(platform::TableViewCellStyle::Value1);
    });
    // shared_from_this needs the page to be owned by a shared_ptr, which create() ensures before
    // this runs.
    auto self = std::dynamic_pointer_cast<VXUnitPageView>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    addSubview(tableView_);
}

long VXUnitPageView::numberOfRowsInSection(platform::TableView&, long) {
    return VXUnitRows::kNumberOfRows;
}

std::shared_ptr<platform::TableViewCell> VXUnitPageView::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<PTSegmentedControlCell>(
        tableView.dequeueReusableCell(PTSegmentedControlCell::kReuseIdentifier, indexPath));
    cell->delegate = std::dynamic_pointer_cast<VXUnitPageView>(shared_from_this());
    cell->setBackgroundColor(platform::Color::clear());
    cell->textLabel()->setTextColor(KVStyle::cellTextColor());
    VXUnitRows::configureCell(*cell, indexPath.row, KVStyle::regularFontWithSize(14, false));
    const auto& row = VXUnitRows::rows()[std::size_t(indexPath.row)];
    // On the units step, building the cell stores the locale preset. For example, under U.S.
    // measurement the Weight row gets segment 1 and stores Lb.
    if (kind() == Kind::SelectUnit) {
        const long preset = VXUnitRows::presetSegment(indexPath.row);
        cell->segmentedControl()->setSelectedSegmentIndex(preset);
        storeInGroup(row.defaultsKey, *VXUnitRows::valueForSegment(indexPath.row, preset));
    } else {
        // segmentForValue gives -1 for a missing or unknown stored unit, and that -1 is passed on
        // as the selected index.
        cell->segmentedControl()->setSelectedSegmentIndex(
            VXUnitRows::segmentForValue(indexPath.row, KVDefaults::group().stringForKey(row.defaultsKey)));
    }
    return cell;
}

// The person's unit, as the Units screen takes it: one the store cannot write is shown back as
// stored and not sent to the watch.
void VXUnitPageView::segmentedControlCellValueDidChange(PTSegmentedControlCell& cell) {
    const auto key = VXUnitRows::keyForTag(cell.tag());
    const auto value =
        VXUnitRows::valueForSegment(cell.tag(), cell.segmentedControl()->selectedSegmentIndex());
    // A tag outside the four rows yields no key or value, and the change is dropped without a
    // write or export.
    if (!key || !value) {
        return;
    }
    if (!SettingsChange::save(KVDefaults::group(), *key, *value)) {
        cell.segmentedControl()->setSelectedSegmentIndex(
            VXUnitRows::segmentForValue(cell.tag(), KVDefaults::group().stringForKey(*key)));
        return;
    }
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

void VXUnitPageView::layoutSubviews() {
    VXIntroPageView::layoutSubviews();
    // Runs after the base layout, so the table fills the content area as it stands after each
    // layout pass.
    tableView_->setFrame(contentArea());
}
