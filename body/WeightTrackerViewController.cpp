/*
 * Shows the history of one tracker column (databaseRow), newest row first, under a header with the
 * difference between the two newest values. data is the shared state: reloadTable fills it from
 * the database, and the cells, the header text, the graph and deletion all read it. The add button
 * opens the entry form, and new data arriving by notification reloads the table. Tapping a row, or
 * turning a phone to landscape, presents a graph. Orientation is watched only on phones, and that
 * watch is paused while the form sheet is up.
 */
#include "body/WeightTrackerViewController.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "body/BodyCell.h"
#include "body/BodyHealthImport.h"
#include "body/GraphPointText.h"
#include "body/WeightTrackerAddEntryViewController.h"
#include "body/WeightTrackerGraphViewController.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "core/TrimmingZero.h"
#include "core/WatchedWrite.h"
#include "core/WriteFailure.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/services/HealthStore.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPresentationStyle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/TabBarController.h"

namespace {

// Posting this name dismisses the graph popover kept in popoverController.
constexpr const char* kDismissPopOverNotification = "DismissPopOver";

// "weight" maps to "scale" and "body_fat" to "bodyfat"; every other column gets "884-ruler".
std::string iconForColumn(const std::string& column) {
    if (column == "weight") {
        return "scale";
    }
    return column == "body_fat" ? "bodyfat" : "884-ruler";
}

}  // namespace

// The given style is ignored, so the table is always plain.
WeightTrackerViewController::WeightTrackerViewController(platform::TableViewStyle)
    : platform::TableViewController(platform::TableViewStyle::Plain) {}

// Ending notifications only when observeOrientation began them keeps each begin call matched by
// exactly one end call.
WeightTrackerViewController::~WeightTrackerViewController() {
    if (observesOrientation_) {
        platform::DeviceOrientationSensor::endGeneratingNotifications();
    }
}

// Every closure captures a weak pointer, so the stored observations never keep the controller
// alive. The three names in the loop all go through receiveNotification.
void WeightTrackerViewController::viewDidLoad() {
    std::weak_ptr<WeightTrackerViewController> weak = sharedAs<WeightTrackerViewController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    observations_.push_back(center.addObserver(KVStyle::kStyleDidChangeNotification, [weak](const auto&) {
        if (auto self = weak.lock()) {
            self->styleDidChangeNotification();
        }
    }));
    for (const char* name : {kDismissPopOverNotification, BodyTracker::kNewDataNotification,
                             platform::FormSheetPresenter::willDismissNotification}) {
        observations_.push_back(center.addObserver(name, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) {
                self->receiveNotification(notification);
            }
        }));
    }
    platform::Analytics::logEvent("Selected View: Weight Tracker");
    auto table = tableView();
    table->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    table->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    table->setTableFooterView(platform::View::create());
    table->setAllowsSelectionDuringEditing(false);
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Add,
                                                [weak] {
                                                    if (auto self = weak.lock()) {
                                                        self->addNewEntry();
                                                    }
                                                }),
        true);
    // Tablets never start orientation observation, so didRotate runs only on phones.
    if (!KVStyle::isTablet()) {
        observeOrientation();
    }
}

void WeightTrackerViewController::observeOrientation() {
    // The flag makes a repeat call a no-op, which keeps begin and end paired and avoids a second
    // observation.
    if (observesOrientation_) {
        return;
    }
    std::weak_ptr<WeightTrackerViewController> weak = sharedAs<WeightTrackerViewController>();
    platform::DeviceOrientationSensor::beginGeneratingNotifications();
    orientationObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        platform::DeviceOrientationSensor::kDidChangeNotification, [weak](const auto&) {
            if (auto self = weak.lock()) {
                self->didRotate();
            }
        });
    observesOrientation_ = true;
}

// Called while the add form is shown, so that rotating the phone under the sheet does not present
// a graph.
void WeightTrackerViewController::stopObservingOrientation() {
    if (!observesOrientation_) {
        return;
    }
    platform::DeviceOrientationSensor::endGeneratingNotifications();
    orientationObservation_.reset();
    observesOrientation_ = false;
}

void WeightTrackerViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    // Reloading on every appearance picks up values written while another screen was shown.
    reloadTable();
}

void WeightTrackerViewController::viewDidAppear(bool) {
    healthStore = BodyHealthImport::askForBodyAccess();
}

unsigned WeightTrackerViewController::supportedInterfaceOrientations() const {
    // Phones keep the interface in portrait, so turning the device is seen only through the device
    // orientation sensor that didRotate listens to.
    return KVStyle::isTablet() ? platform::InterfaceOrientationMaskLandscape
                               : platform::InterfaceOrientationMaskPortrait;
}

// The difference redraws the table.
void WeightTrackerViewController::reloadTable() {
    // The connection is closed before the table redraws. On a failed read, data is already empty,
    // and the failure is reported after the redraw.
    openDB();
    const bool read = getDataFromTableTracker();
    closeDB();
    calculateDifference();
    if (!read) {
        ReadFailure::tell();
    }
}

bool WeightTrackerViewController::getDataFromTableTracker() {
    // A column that holds no values yields an empty history and counts as a successful read.
    if (!BodyTracker::isValueColumn(databaseRow)) {
        data.clear();
        return true;
    }
    auto rows = BodyTracker::history(database, databaseRow);
    const bool read = !rows.failed();
    data = std::move(rows).valueOr({});
    return read;
}

SQLiteConnection::RowWrite WeightTrackerViewController::deleteEntryFromTableTrackerWithId(
    const TrackerHistoryRow& row, const std::string& andEntryRow) {
    // An unusable column is reported as a write failure and never reaches the database.
    if (!BodyTracker::isValueColumn(andEntryRow)) {
        WriteFailure::tell();
        return SQLiteConnection::RowWrite::Failed;
    }
    // The clear statement targets the row's trackerId, guarded by sameValue on the shown row. A
    // value changed meanwhile therefore comes back as something other than Changed, and
    // commitEditingStyle handles that case.
    return WatchedWrite::attempt(
        database, {{BodyTracker::clearStatement(andEntryRow, row.trackerId), std::nullopt, true}},
        {{BodyTracker::sameValue(andEntryRow, row)}});
}

void WeightTrackerViewController::calculateDifference() {
    // " - " stays as the header text when there are fewer than two values.
    differenceString = " - ";
    const std::string unit = BodyTracker::unitText(databaseRow);
    if (data.size() > 1) {
        char number[64];
        // data is newest first, so this is newest minus previous. For example, 80.4 after 81.0
        // gives "-0.6", which becomes "-0,6" in a comma locale, giving a header of " Difference:
        // -0,6" followed by the unit.
        std::snprintf(number, sizeof number, "%.1f",
                      BodyTracker::decimalValue(data[0].value) - BodyTracker::decimalValue(data[1].value));
        std::string change = number;
        const std::string separator = platform::Locale::current().decimalSeparator;
        if (const auto point = change.find('.'); point != std::string::npos) {
            change.replace(point, 1, separator);
        }
        differenceString =
            " " + platform::LocalizedUI("WeightChange", "Difference") + ": " + change + " " + unit;
    }
    // Reloading the data also rebuilds the header, which is how the new text reaches the screen.
    tableView()->reloadData();
}

void WeightTrackerViewController::addNewEntry() {
    auto form = std::make_shared<WeightTrackerAddEntryViewController>();
    form->setDatabaseRow(databaseRow);
    std::weak_ptr<WeightTrackerViewController> weak = sharedAs<WeightTrackerViewController>();
    // Orientation observation stops once the sheet is shown. receiveNotification restarts it when
    // the sheet's willDismiss notification arrives.
    WeightTrackerAddEntryViewController::presentFormSheet(form, sharedAs<platform::ViewController>(), [weak] {
        if (auto self = weak.lock()) {
            self->stopObservingOrientation();
        }
    });
    stopEeditingTable();
}

void WeightTrackerViewController::stopEeditingTable() {
    tableView()->setEditing(false, true);
}

void WeightTrackerViewController::loadGraph(long row) {
    // Table rows count from the newest value, while the graph counts from the oldest. With 5
    // values, row 0 becomes index 4 and row 4 becomes index 0.
    presentGraph(static_cast<long>(data.size()) - 1 - row, false);
}

void WeightTrackerViewController::presentGraph(long index, bool fromNavigation) {
    auto graph = std::make_shared<WeightTrackerGraphViewController>();
    graph->setLogDataa(data);
    graph->setIndex(index);
    graph->setTitle(title());
    // unit2 is refreshed by cellForRowAtIndexPath; before any cell exists, the unit comes from the
    // column.
    graph->setUnit2(unit2.empty() ? BodyTracker::unitText(databaseRow) : unit2);
    // On tablets the graph is a centered popover with no arrow, anchored to the tab bar
    // controller's view when there is one.
    if (KVStyle::isTablet()) {
        auto tabs = tabBarController();
        const double width = view()->bounds().width();
        graph->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        graph->setPreferredContentSize({kGraphWidth, kGraphHeight});
        auto popover = graph->popoverPresentationController();
        popover->setSourceView(tabs ? tabs->view() : view());
        popover->setSourceRect(
            platform::Rect::make(width / 2, (width - kGraphWidth) / 2, kGraphHeight, kGraphWidth));
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
        // The popover is kept so that the DismissPopOver and new-data notifications can close it
        // later.
        popoverController = graph;
        presentViewController(graph, true);
        return;
    }
    graph->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
    auto navigation = navigationController();
    // A rotation asks for presentation from the navigation controller when there is one; a row tap
    // presents from this controller.
    if (fromNavigation && navigation) {
        navigation->presentViewController(graph, true);
    } else {
        presentViewController(graph, true);
    }
}

void WeightTrackerViewController::didRotate() {
    switch (platform::DeviceOrientationSensor::orientation()) {
        case platform::DeviceOrientation::LandscapeLeft:
        case platform::DeviceOrientation::LandscapeRight:
            // A graph is presented only while this view is in a window and presents nothing else,
            // so repeated landscape events do not stack graphs.
            if (isViewLoaded() && view()->window() && !presentedViewController()) {
                platform::Analytics::logEvent("Rotated Tracker Details View");
                presentGraph(static_cast<long>(data.size()), true);
            }
            break;
        case platform::DeviceOrientation::Portrait:
        case platform::DeviceOrientation::PortraitUpsideDown:
            // Only a presented graph is dismissed; the add form or another presented screen stays.
            // Face-up, face-down and unknown orientations leave everything as it is.
            if (std::dynamic_pointer_cast<WeightTrackerGraphViewController>(presentedViewController())) {
                dismissViewController(true);
            }
            break;
        default:
            break;
    }
}

void WeightTrackerViewController::receiveNotification(const platform::Notification& notification) {
    if (notification.name == kDismissPopOverNotification) {
        if (popoverController) {
            popoverController->dismissViewController(true);
            popoverController.reset();
        }
    } else if (notification.name == BodyTracker::kNewDataNotification) {
        reloadTable();
        if (popoverController) {
            popoverController->dismissViewController(true);
            popoverController.reset();
        }
    } else if (notification.name == platform::FormSheetPresenter::willDismissNotification &&
               !KVStyle::isTablet()) {
        // On phones, the closing form sheet restores the orientation watch that addNewEntry
        // paused.
        observeOrientation();
    }
}

void WeightTrackerViewController::styleDidChangeNotification() {
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    // Reloading redraws the cells and the header in the new style.
    tableView()->reloadData();
}

long WeightTrackerViewController::numberOfRowsInSection(platform::TableView&, long) {
    return static_cast<long>(data.size());
}

std::string WeightTrackerViewController::rowTitle(const std::string& dayKey) const {
    // Parsing and formatting the day both use GMT formatters, so the shown day matches the stored
    // day key whatever the device time zone is. A key that does not parse is shown unchanged.
    const auto day = GraphPointText::gmtFormatter("yyyy-MM-dd").dateFromString(dayKey);
    if (!day) {
        return dayKey;
    }
    if (KVStyle::isTablet()) {
        return GraphPointText::gmtDateStyleFormatter(platform::DateFormatterStyle::Full).stringFromDate(*day);
    }
    // Phones show the weekday name followed by the medium date style.
    return GraphPointText::gmtFormatter("E").stringFromDate(*day) + ", " +
           GraphPointText::gmtDateStyleFormatter(platform::DateFormatterStyle::Medium).stringFromDate(*day);
}

std::shared_ptr<platform::TableViewCell> WeightTrackerViewController::cellForRowAtIndexPath(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    auto cell = BodyCell::dequeue(table, false);
    // unit2 is updated here for presentGraph to reuse.
    unit2 = BodyTracker::unitText(databaseRow);
    const auto& row = data.at(static_cast<std::size_t>(indexPath.row));
    cell->textLabel()->setText(rowTitle(row.dayKey));
    cell->detailTextLabel()->setText(TrimmingZero::stringByTrimmingZeroIndex(row.value, 1) + " " + unit2);
    BodyCell::setIcon(*cell, iconForColumn(databaseRow), true);
    return cell;
}

void WeightTrackerViewController::commitEditingStyle(platform::TableView& table,
                                                     platform::TableViewCellEditingStyle style,
                                                     const platform::IndexPath& indexPath) {
    // Only deletions of rows that still exist in data are handled; any other editing style, or an
    // index past the end, does nothing.
    if (style != platform::TableViewCellEditingStyle::Delete ||
        indexPath.row >= static_cast<long>(data.size())) {
        return;
    }
    openDB();
    const auto outcome =
        deleteEntryFromTableTrackerWithId(data[static_cast<std::size_t>(indexPath.row)], databaseRow);
    closeDB();
    // Failed leaves the table as it is. Only NoRowChanged reloads the table.
    if (outcome != SQLiteConnection::RowWrite::Changed) {
        // A value changed or deleted meanwhile: the history shows the values as they now stand.
        if (outcome == SQLiteConnection::RowWrite::NoRowChanged) {
            reloadTable();
        }
        return;
    }
    // The local row is removed before the animated delete, so the row count matches data when the
    // table asks again.
    data.erase(data.begin() + indexPath.row);
    table.deleteRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::Fade);
    calculateDifference();
    // This controller observes the same notification too, so the post also reloads its own table
    // from the database.
    platform::NotificationCenter::defaultCenter().post(BodyTracker::kNewDataNotification);
}

std::optional<double> WeightTrackerViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                           const platform::IndexPath&) {
    return kRowHeight;
}

std::optional<double> WeightTrackerViewController::heightForHeaderInSection(platform::TableView&, long) {
    // With dynamic type, the header height scales with the user's text size.
    return KVStyle::usesDynamicType() ? platform::FontMetrics::defaultMetrics().scaledValue(kHeaderHeight)
                                      : kHeaderHeight;
}

std::shared_ptr<platform::View> WeightTrackerViewController::viewForHeaderInSection(
    platform::TableView& table, long) {
    // The label takes the same height that the table was given for the header.
    const double height = heightForHeaderInSection(table, 0).value_or(kHeaderHeight);
    auto label = platform::Label::create(platform::Rect::make(0, 0, table.bounds().width(), height));
    label->setText(differenceString);
    label->setTextAlignment(platform::TextAlignment::Left);
    label->setTextColor(KVStyle::orangeColor());
    label->setBackgroundColor(KVStyle::headerBackgroundColor());
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    label->setAccessibilityIdentifier("historyHeader");
    return label;
}

void WeightTrackerViewController::didSelectRowAtIndexPath(platform::TableView& table,
                                                          const platform::IndexPath& indexPath) {
    // The row is deselected before the graph opens, so it is not left highlighted on return.
    table.deselectRowAtIndexPath(indexPath, true);
    loadGraph(indexPath.row);
}
