/*
 * Runs one shared pop-up menu. The caller sets the items and a target rectangle in a view;
 * showMenu then keeps only the items the responder's check accepts and builds a row of buttons
 * just above that rectangle. The row goes in the window's layer holding the view, or in the window
 * itself. A tap tears the menu down and then runs the stored perform callback with that item's
 * action. hideMenu drops the view, the buttons and the callback, so at most one menu is open at a
 * time.
 */
#include "platform/ui/MenuController.h"

#include <algorithm>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Each item is a fixed 60 wide whatever its title, so three items make a strip 180 wide; the strip
// is 36 high and sits 6 above the target rectangle.
constexpr double kItemWidth = 60;
constexpr double kMenuHeight = 36;
constexpr double kGap = 6;

}  // namespace

MenuController& MenuController::sharedMenuController() {
    static MenuController controller;
    return controller;
}

void MenuController::setTargetRect(Rect rect, const std::shared_ptr<View>& view) {
    targetRect_ = rect;
    targetView_ = view;
}

void MenuController::showMenu(const CanPerform& canPerform, Perform perform) {
    // Any menu already open is removed first, so its buttons and callback never outlive a new
    // show.
    hideMenu();
    auto target = targetView_.lock();
    auto window = target ? target->window() : nullptr;
    if (!window) {
        return;
    }
    std::vector<MenuItem> shown;
    std::copy_if(items_.begin(), items_.end(), std::back_inserter(shown),
                 [&](const MenuItem& item) { return canPerform(item.action); });
    if (shown.empty()) {
        return;
    }
    perform_ = std::move(perform);
    // The menu lives in the layer of the screen that shows it, above that screen.
    std::shared_ptr<View> host = window->layerHolding(*target);
    // When layerHolding gives no layer, the window itself hosts the menu.
    if (!host) {
        host = window;
    }
    const Point origin = target->convertPointToView(targetRect_.origin, host.get());
    const double width = kItemWidth * double(shown.size());
    // The menu sits above the target's origin in host coordinates: a target at y 20 gives 20 - 36
    // - 6 = -22, clamped to 0, so the menu then overlaps the target.
    const double y = std::max(0.0, origin.y - kMenuHeight - kGap);
    menuView_ = View::create(Rect::make(origin.x, y, width, kMenuHeight));
    menuView_->setBackgroundColor(Color::white(0.1, 0.9));
    menuView_->setCornerRadius(8);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto button = Button::create(ButtonType::Custom);
        button->setFrame(Rect::make(kItemWidth * double(i), 0, kItemWidth, kMenuHeight));
        button->setTitle(shown[i].title, ControlStateNormal);
        button->setTitleColor(Color::white(1), ControlStateNormal);
        const std::string action = shown[i].action;
        button->addAction(ControlEvent::TouchUpInside, [this, action] {
            // perform_ is copied first because hideMenu resets it to null.
            auto perform = perform_;
            hideMenu();
            if (perform) {
                perform(action);
            }
        });
        menuView_->addSubview(button);
        buttons_.emplace_back(action, button);
    }
    host->addSubview(menuView_);
}

void MenuController::hideMenu() {
    if (menuView_) {
        menuView_->removeFromSuperview();
    }
    menuView_.reset();
    buttons_.clear();
    perform_ = nullptr;
}

bool MenuController::isMenuVisible() const {
    // True only while the built menu view is still in a window.
    return menuView_ && menuView_->window();
}

std::vector<std::string> MenuController::visibleTitles() const {
    std::vector<std::string> titles;
    for (const auto& [action, button] : buttons_) {
        titles.push_back(button->titleForState(ControlStateNormal).value_or(""));
    }
    return titles;
}

std::shared_ptr<Button> MenuController::buttonForAction(const std::string& action) const {
    for (const auto& [each, button] : buttons_) {
        if (each == action) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace platform
