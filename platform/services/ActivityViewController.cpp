/*
 * Implements the share sheet as a grouped table. Section 0 lists the built-in activities that
 * accept at least one of the items and are not excluded, and any other section shows a single
 * Cancel row. The activity list is recomputed from the table, the exclusions and the items each
 * time it is needed, so row counts, cells and selection see the same order. A tap goes through
 * performActivity or cancel, and both end in finish, which closes the sheet and reports to the
 * completion handler at most once.
 */
#include "platform/services/ActivityViewController.h"

#include <algorithm>
#include <exception>

#include "platform/foundation/Bundle.h"
#include "platform/services/ActivityType.h"
#include "platform/services/SharedItemsOutbox.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

namespace {

using Kind = ActivityItem::Kind;

// title is localized only when a cell shows it; type is the string that exclusions and
// performActivity match.
struct BuiltInActivity {
    const char* type;
    const char* title;
    std::vector<Kind> accepted;
};

// The platform's activities in the order its sheet lists them, with the items each can take.
const std::vector<BuiltInActivity>& builtInActivities() {
    static const std::vector<BuiltInActivity> list{
        {ActivityType::message, "Message", {Kind::Text, Kind::Image, Kind::URL}},
        {ActivityType::mail, "Mail", {Kind::Text, Kind::Image, Kind::URL}},
        {ActivityType::copyToPasteboard, "Copy", {Kind::Text, Kind::Image, Kind::URL}},
        {ActivityType::saveToCameraRoll, "Save Image", {Kind::Image}},
        {ActivityType::assignToContact, "Assign to Contact", {Kind::Image}},
        {ActivityType::print, "Print", {Kind::Image}},
        {ActivityType::addToReadingList, "Add to Reading List", {Kind::URL}},
    };
    return list;
}

// An activity is offered if at least one item is of a kind it takes: items holding only text reach
// Message, Mail and Copy, and no items reach nothing.
bool acceptsAny(const BuiltInActivity& activity, const std::vector<ActivityItem>& items) {
    return std::any_of(items.begin(), items.end(), [&activity](const ActivityItem& item) {
        return std::find(activity.accepted.begin(), activity.accepted.end(), item.kind) !=
               activity.accepted.end();
    });
}

// Section 0 lists activities; every other section is treated as the Cancel section.
constexpr long kActivitiesSection = 0;

}  // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> activityItems)
    : TableViewController(TableViewStyle::Grouped), items_(std::move(activityItems)) {}

std::shared_ptr<ActivityViewController> ActivityViewController::create(
    std::vector<ActivityItem> activityItems) {
    return std::make_shared<ActivityViewController>(std::move(activityItems));
}

void ActivityViewController::setExcludedActivityTypes(std::vector<std::string> types) {
    excluded_ = std::move(types);
    // Before the view loads, the table reads the new list when it first asks; after that it must
    // be told to reload.
    if (isViewLoaded()) {
        tableView()->reloadData();
    }
}

std::vector<ActivityViewController::Activity> ActivityViewController::activities() const {
    std::vector<Activity> offered;
    for (const auto& activity : builtInActivities()) {
        // Exclusions match by exact string.
        const bool excluded = std::find(excluded_.begin(), excluded_.end(), activity.type) != excluded_.end();
        if (!excluded && acceptsAny(activity, items_)) {
            offered.push_back({activity.type, activity.title});
        }
    }
    return offered;
}

bool ActivityViewController::performActivity(const std::string& activityType) {
    const auto offered = activities();
    const bool listed =
        std::any_of(offered.begin(), offered.end(),
                    [&activityType](const Activity& activity) { return activity.type == activityType; });
    // A type missing from the current list, or any call after the sheet has finished, is refused
    // without writing anything.
    if (!listed || finished_) {
        return false;
    }
    try {
        SharedItemsOutbox::write(activityType, items_);
    } catch (const std::exception& failure) {
        finish(activityType, false, failure.what());
        return true;
    }
    finish(activityType, true, std::nullopt);
    return true;
}

void ActivityViewController::cancel() {
    finish(std::nullopt, false, std::nullopt);
}

void ActivityViewController::finish(const std::optional<std::string>& activityType, bool completed,
                                    const std::optional<std::string>& error) {
    if (finished_) {
        return;
    }
    // Set before dismissing, so a second tap, a cancel or a call from the handler during dismissal
    // is ignored.
    finished_ = true;
    // The handler is captured as it is now; a handler set later does not get this result.
    auto report = [handler = completion_, activityType, completed, error] {
        if (handler) {
            handler(activityType, completed, error);
        }
    };
    // When the sheet is presented, the handler runs after the dismissal; otherwise it runs at
    // once.
    if (presentingViewController()) {
        dismissViewController(true, report);
    } else {
        report();
    }
}

ActivityViewController::Appearance& ActivityViewController::appearance() {
    // One Appearance is shared by all sheets. The background is read in viewDidLoad, and the row
    // and text colours each time a cell is made.
    static Appearance shared;
    return shared;
}

void ActivityViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle(LocalizedSystem("Share"));
    if (appearance().backgroundColor) {
        tableView()->setBackgroundColor(*appearance().backgroundColor);
    }
}

long ActivityViewController::numberOfRowsInSection(TableView&, long section) {
    // Any section other than the activities has the single Cancel row.
    return section == kActivitiesSection ? static_cast<long>(activities().size()) : 1;
}

std::shared_ptr<TableViewCell> ActivityViewController::cellForRowAtIndexPath(TableView&,
                                                                             const IndexPath& indexPath) {
    auto cell = TableViewCell::create(TableViewCellStyle::Default, "Activity");
    if (appearance().rowColor) {
        cell->setBackgroundColor(*appearance().rowColor);
    }
    if (appearance().textColor) {
        cell->textLabel()->setTextColor(*appearance().textColor);
    }
    if (indexPath.section == kActivitiesSection) {
        // row indexes the same freshly computed list that the row count came from.
        cell->textLabel()->setText(
            LocalizedSystem(activities().at(static_cast<std::size_t>(indexPath.row)).title));
    } else {
        cell->textLabel()->setText(LocalizedSystem("Cancel"));
    }
    return cell;
}

void ActivityViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.section == kActivitiesSection) {
        // The row's type comes from the listed activities, so performActivity refuses it only once
        // the sheet has finished.
        performActivity(activities().at(static_cast<std::size_t>(indexPath.row)).type);
    } else {
        cancel();
    }
}

}  // namespace platform
