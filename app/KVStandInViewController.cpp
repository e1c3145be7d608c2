#include "app/KVStandInViewController.h"

#include "core/KVStyle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

namespace {

constexpr double kCloseBarHeight = 44;

}  // namespace

void KVStandInViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    // The screen is not presented, or a control already exists. The non-null members stop later
    // appearances from adding a second control.
    if (!presentingViewController() || closeButton || closeItem) {
        return;
    }
    if (!navigationController()) {
        addCloseButton();
    } else if (isFirstOfItsNavigationController() && navigationItem()->leftBarButtonItems().empty()) {
        addCloseItem();
    }
}

bool KVStandInViewController::isFirstOfItsNavigationController() const {
    const auto& stack = navigationController()->viewControllers();
    return !stack.empty() && stack.front().get() == this;
}

void KVStandInViewController::addCloseButton() {
    // The bar takes the table's width as it is at this appearance and becomes the table header, so
    // it scrolls with the rows.
    auto bar =
        platform::View::create(platform::Rect::make(0, 0, tableView()->bounds().width(), kCloseBarHeight));
    closeButton = platform::Button::create(platform::ButtonType::System,
                                           platform::Rect::make(8, 0, 100, kCloseBarHeight));
    closeButton->setTitle(platform::LocalizedUI("Close", "Close"), platform::ControlStateNormal);
    closeButton->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
    closeButton->addAction(platform::ControlEvent::TouchUpInside, closeAction());
    bar->addSubview(closeButton);
    tableView()->setTableHeaderView(bar);
}

void KVStandInViewController::addCloseItem() {
    closeItem = platform::BarButtonItem::withTitle(platform::LocalizedUI("Close", "Close"),
                                                   platform::BarButtonItemStyle::Plain, closeAction());
    navigationItem()->setLeftBarButtonItem(closeItem);
}

std::function<void()> KVStandInViewController::closeAction() {
    // Captured weakly so the control, which the screen owns, does not keep the screen alive. Once
    // the screen is gone, a tap does nothing.
    return [weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->dismissViewController(true);
        }
    };
}
