#include "app/KVStandInViewController.h"

#include "core/KVStyle.h"
#include "platform/ui/TableView.h"

namespace {

constexpr double kCloseBarHeight = 44;

}  // namespace

void KVStandInViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    if (presentingViewController() && !navigationController() && !closeButton) {
        addCloseButton();
    }
}

void KVStandInViewController::addCloseButton() {
    auto bar =
        platform::View::create(platform::Rect::make(0, 0, tableView()->bounds().width(), kCloseBarHeight));
    closeButton = platform::Button::create(platform::ButtonType::System,
                                           platform::Rect::make(8, 0, 100, kCloseBarHeight));
    closeButton->setTitle(platform::LocalizedUI("Close", "Close"), platform::ControlStateNormal);
    closeButton->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
    auto weak = weak_from_this();
    closeButton->addAction(platform::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) {
            self->dismissViewController(true);
        }
    });
    bar->addSubview(closeButton);
    tableView()->setTableHeaderView(bar);
}
