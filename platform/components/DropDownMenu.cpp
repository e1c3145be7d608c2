/*
 * Builds a menu that lies as a full-size overlay on a navigation controller's view. create makes
 * the menu first and then its row buttons and close button, since their actions need the menu's
 * weak pointer. Showing records the bar's frame, hides the outermost bar button on the menu's
 * side, moves the close button into its place and fades in. Dismissing fades out, then takeAway
 * removes the menu and unhides that bar button. menuRect places the rows under the bar, and both
 * layoutSubviews and draw follow it.
 */
#include "platform/components/DropDownMenu.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/graphics/Canvas.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace platform {

namespace {

const char* alignmentName(DropDownMenuAlignment alignment) {
    switch (alignment) {
        case DropDownMenuAlignment::Left:
            return "left";
        case DropDownMenuAlignment::Center:
            return "center";
        case DropDownMenuAlignment::Right:
            return "right";
    }
    // Values outside the three enumerators read as right, the default alignment.
    return "right";
}

}  // namespace

// Row buttons are not made here because weak_from_this is still empty while the constructor runs,
// so create adds them afterwards.
DropDownMenu::DropDownMenu(std::vector<Item> items) : items_(std::move(items)) {
    setBackgroundColor(Color::clear());
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    closeButton_ = Button::create(ButtonType::Custom);
    // This glyph is the close button's face until setCloseImage gives it an image.
    closeButton_->setTitle("\u2715", ControlStateNormal);
    closeButton_->setAccessibilityLabel("Close");
}

std::shared_ptr<DropDownMenu> DropDownMenu::create(std::vector<Item> items) {
    auto menu = std::make_shared<DropDownMenu>(std::move(items));
    menu->buildButtons();
    return menu;
}

void DropDownMenu::buildButtons() {
    for (std::size_t index = 0; index < items_.size(); ++index) {
        auto button = Button::create(ButtonType::Custom);
        button->setTitle(items_[index].title, ControlStateNormal);
        button->setImage(items_[index].icon, ControlStateNormal);
        button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        button->setContentEdgeInsets(EdgeInsets{0, iconInset, 0, iconInset});
        button->setTitleEdgeInsets(EdgeInsets{0, iconInset, 0, 0});
        // Each action holds the menu only weakly, so the menu's own buttons do not keep it alive,
        // and a tap after the menu has gone does nothing.
        button->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this(), index] {
            if (auto self = std::static_pointer_cast<DropDownMenu>(weak.lock())) {
                self->choose(index);
            }
        });
        buttons_.push_back(button);
        addSubview(button);
    }
    closeButton_->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<DropDownMenu>(weak.lock())) {
            self->dismiss();
        }
    });
    addSubview(closeButton_);
}

void DropDownMenu::setCloseImage(std::optional<Image> image) {
    closeButton_->setImage(image, ControlStateNormal);
    // Setting an image clears the title, and clearing the image restores the glyph, so the button
    // shows one or the other.
    closeButton_->setTitle(image ? std::nullopt : std::optional<std::string>("\u2715"), ControlStateNormal);
}

void DropDownMenu::showFromNavigationController(
    const std::shared_ptr<NavigationController>& navigationController, std::function<void()> completion) {
    if (!navigationController || isShown()) {
        return;
    }
    auto host = navigationController->view();
    barFrame_ = navigationController->navigationBar()->frame();
    setFrame(host->bounds());
    standInForBarButton(navigationController);
    // Title colours are set here rather than when the buttons are built, so a style chosen after
    // create still applies.
    for (auto& button : buttons_) {
        button->setTitleColor(titleColor(), ControlStateNormal);
    }
    closeButton_->setTitleColor(titleColor(), ControlStateNormal);
    setAlpha(0);
    host->addSubview(shared_from_this());
    setNeedsLayout();
    View::animate(
        animationDuration, [this] { setAlpha(1); },
        [completion = std::move(completion)](bool) {
            if (completion) {
                completion();
            }
        });
}

// When the menu is not shown, the completion never runs.
void DropDownMenu::dismiss(std::function<void()> completion) {
    if (!isShown()) {
        return;
    }
    // The fade block captures only this, while the completion holds the menu so that it still
    // exists when takeAway runs.
    auto keepAlive = std::static_pointer_cast<DropDownMenu>(shared_from_this());
    View::animate(
        animationDuration, [this] { setAlpha(0); },
        [keepAlive, completion = std::move(completion)](bool) {
            keepAlive->takeAway();
            if (completion) {
                completion();
            }
        });
}

void DropDownMenu::dismissWithoutAnimation() {
    if (isShown()) {
        takeAway();
    }
}

void DropDownMenu::takeAway() {
    // Removing the menu from its superview may drop its last owner, and giveBackBarButton still
    // reads members afterwards.
    auto keepAlive = shared_from_this();
    removeFromSuperview();
    giveBackBarButton();
}

void DropDownMenu::choose(std::size_t index) {
    if (index >= items_.size()) {
        return;
    }
    // The item's action becomes the completion, so it runs only after the menu has faded and gone.
    // An out-of-range index does nothing.
    dismiss(items_[index].action);
}

std::shared_ptr<Button> DropDownMenu::buttonForItem(std::size_t index) const {
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

// The bar button the menu drops from (the outermost on the menu's side) gives its place to the
// close button until the menu has gone; without one the close button takes the bar's corner.
void DropDownMenu::standInForBarButton(const std::shared_ptr<NavigationController>& navigationController) {
    const double side = barFrame_.height();
    // The default close frame is a square as tall as the bar at its corner. With a bar at (0, 20,
    // 375, 44) and Right alignment it is (331, 20, 44, 44), and Center uses the right corner too.
    const double cornerX =
        alignment_ == DropDownMenuAlignment::Left ? barFrame_.minX() : barFrame_.maxX() - side;
    closeFrame_ = Rect::make(cornerX, barFrame_.minY(), side, side);
    auto item = navigationController->navigationBar()->topItem();
    if (!item) {
        return;
    }
    const auto& items =
        alignment_ == DropDownMenuAlignment::Left ? item->leftBarButtonItems() : item->rightBarButtonItems();
    auto covered = items.empty() ? nullptr : items.front()->view();
    // A bar button that is already hidden or not in a view is left alone, and the close button
    // stays at the corner.
    if (!covered || covered->isHidden() || !covered->superview()) {
        return;
    }
    // The rect is taken in the host view's coordinates, the same space in which the menu was laid
    // over the host's bounds.
    closeFrame_ = covered->convertRectToView(covered->bounds(), navigationController->view().get());
    covered->setHidden(true);
    // It is held weakly, so a bar button that goes away meanwhile is not kept alive.
    coveredBarButton_ = covered;
}

void DropDownMenu::giveBackBarButton() {
    if (auto covered = coveredBarButton_.lock()) {
        covered->setHidden(false);
    }
    coveredBarButton_.reset();
}

double DropDownMenu::widestRow() const {
    // Starting from menuWidth makes 220 the least width. A row that fits at 230.4 gives a ceiling
    // of 231, plus the 12-point title inset, for 243.
    double widest = menuWidth;
    for (const auto& button : buttons_) {
        widest = std::max(widest, std::ceil(button->sizeThatFits(Size{bounds().width(), rowHeight}).width) +
                                      button->titleEdgeInsets().left);
    }
    return widest;
}

Rect DropDownMenu::menuRect() const {
    // The width is capped at the menu's own width. With bounds 375 wide and a width of 220, Center
    // puts x at 77.5 and Right puts it at 155.
    const double width = std::min(widestRow(), bounds().width());
    double x = 0;
    if (alignment_ == DropDownMenuAlignment::Center) {
        x = (bounds().width() - width) / 2;
    } else if (alignment_ == DropDownMenuAlignment::Right) {
        x = bounds().width() - width;
    }
    // Rows start at the bar's bottom, so three items make the menu 132 tall.
    return Rect{{x, barFrame_.maxY()}, {width, rowHeight * double(items_.size())}};
}

void DropDownMenu::layoutSubviews() {
    const Rect menu = menuRect();
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setFrame(
            Rect{{menu.minX(), menu.minY() + rowHeight * double(index)}, {menu.width(), rowHeight}});
    }
    closeButton_->setFrame(closeFrame_);
}

Color DropDownMenu::titleColor() const {
    return style_ == DropDownMenuStyle::DarkGradient ? Color::white(1) : Color::white(0.1);
}

void DropDownMenu::draw(Canvas& canvas, Rect) {
    canvas.setFillColor(Color::white(0, 0.3));
    // Dims everything below the bar and leaves the bar itself undimmed.
    canvas.fillRect(Rect{{0, barFrame_.maxY()}, {bounds().width(), bounds().height() - barFrame_.maxY()}});
    const Rect menu = menuRect();
    if (style_ == DropDownMenuStyle::DarkGradient) {
        canvas.fillLinearGradient(menu, {Color::white(0.25), Color::white(0.1)});
    } else {
        canvas.setFillColor(Color::white(0.97));
        canvas.fillRect(menu);
    }
    canvas.setFillColor(Color::white(0.5, 0.4));
    // Starting at 1 draws a half-point line only between rows: n items give n - 1 lines, and one
    // item gives none.
    for (std::size_t index = 1; index < items_.size(); ++index) {
        canvas.fillRect(Rect{{menu.minX(), menu.minY() + rowHeight * double(index)}, {menu.width(), 0.5}});
    }
}

bool DropDownMenu::handleTap(Point location) {
    // A tap outside the rows closes the menu, and every tap is reported as handled.
    if (!menuRect().contains(location)) {
        dismiss();
    }
    return true;
}

void DropDownMenu::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["alignment"] = alignmentName(alignment_);
    node["menuStyle"] = style_ == DropDownMenuStyle::DarkGradient ? "darkGradient" : "translucent";
}

}  // namespace platform
