/*
 * Lists, for a tab bar controller held weakly, the controllers past the tabs that fit in the bar,
 * and opens one when its row is tapped. Row numbers map onto the owner's controller list starting
 * at maximumTabs() - 1. refresh adds an Edit button only while some controllers are customizable.
 */
#include "platform/ui/MoreListController.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

namespace platform {

MoreListController::MoreListController(std::weak_ptr<TabBarController> owner) : owner_(std::move(owner)) {
    setTitle(LocalizedSystem("More"));
}

void MoreListController::viewDidLoad() {
    refresh();
}

void MoreListController::refresh() {
    auto owner = owner_.lock();
    if (owner && !owner->customizableViewControllers().empty()) {
        navigationItem()->setRightBarButtonItem(
            BarButtonItem::withSystemItem(BarButtonSystemItem::Edit, [weak = owner_] {
                if (auto tabs = weak.lock()) {
                    tabs->beginCustomizingTabBar();
                }
            }));
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
    }
    // reloadData runs only on a loaded view; viewDidLoad calls refresh itself on the first load.
    if (isViewLoaded()) {
        tableView()->reloadData();
    }
}

long MoreListController::numberOfRowsInSection(TableView&, long) {
    auto owner = owner_.lock();
    // With maximumTabs() at 5 and 7 controllers this gives 7 - 4 = 3 rows, for controllers 4, 5
    // and 6; with 5 or fewer controllers every tab fits and no row shows.
    if (!owner || owner->viewControllers().size() <= TabBarController::maximumTabs()) {
        return 0;
    }
    return long(owner->viewControllers().size() - (TabBarController::maximumTabs() - 1));
}

std::shared_ptr<TableViewCell> MoreListController::cellForRowAtIndexPath(TableView& table,
                                                                         const IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell("MoreCell");
    if (!cell) {
        cell = TableViewCell::create(TableViewCellStyle::Default, "MoreCell");
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    }
    auto owner = owner_.lock();
    auto& controller =
        owner->viewControllers()[TabBarController::maximumTabs() - 1 + std::size_t(indexPath.row)];
    auto item = controller->tabBarItem();
    cell->textLabel()->setText(item->title().value_or(""));
    cell->imageView()->setImage(item->image());
    return cell;
}

void MoreListController::didSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    // The row is deselected with animation, then the controller at the same mapped index is shown
    // as the overflow tab.
    table.deselectRowAtIndexPath(indexPath, true);
    if (auto owner = owner_.lock()) {
        owner->showOverflowTab(TabBarController::maximumTabs() - 1 + std::size_t(indexPath.row), true);
    }
}

}  // namespace platform
