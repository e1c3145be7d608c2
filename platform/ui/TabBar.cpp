/*
 * Lays out one equal-width custom button per tab item and turns a button tap into userSelect,
 * which records the selection weakly and tells the delegate. Colors, images and translucency come
 * from the bar's own setting, else from the shared appearance. setItems and setSelectedItem only
 * mark layout as needed, and layoutSubviews then restyles every button from its item, so a
 * button's look changes on the next layout pass. A snapshot lists every item together with its
 * button's id.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TabBarItem.h"

namespace platform {

// A function-local static, so all bars share one appearance, created on first use.
TabBar::Appearance& TabBar::appearance() {
    static Appearance shared;
    return shared;
}

TabBar::TabBar(Rect frame) : View(frame) {}

std::shared_ptr<TabBar> TabBar::create(Rect frame) {
    return std::make_shared<TabBar>(frame);
}

// Every button is rebuilt, even for items that did not change; the animated flag is ignored.
void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool) {
    items_ = std::move(items);
    for (auto& button : buttons_) {
        button->removeFromSuperview();
    }
    buttons_.clear();
    for (std::size_t index = 0; index < items_.size(); ++index) {
        // Each item is handed a weak reference to this bar.
        items_[index]->setOwner(weak_from_this());
        auto button = Button::create(ButtonType::Custom);
        button->setAccessibilityIdentifier("tab");
        button->setImageAboveTitle(true);
        // The bar is captured weakly because the bar owns the button, so a strong capture would
        // form a cycle. The index is captured by value when the button is built.
        button->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this(), index] {
            if (auto self = std::static_pointer_cast<TabBar>(weak.lock())) {
                self->userSelect(index);
            }
        });
        buttons_.push_back(button);
        addSubview(button);
    }
    auto selected = selectedItem();
    // A selection that is no longer among the items is dropped. Because it is held weakly,
    // selectedItem() also reads empty once the item itself is destroyed.
    if (selected && std::find(items_.begin(), items_.end(), selected) == items_.end()) {
        selectedItem_.reset();
    }
    setNeedsLayout();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    selectedItem_ = item;
    setNeedsLayout();
}

std::optional<Color> TabBar::barTintColor() const {
    return barTintColor_ ? barTintColor_ : appearance().barTintColor;
}

std::optional<Color> TabBar::unselectedItemTintColor() const {
    return appearance().unselectedItemTintColor;
}

std::optional<Image> TabBar::backgroundImage() const {
    return backgroundImage_ ? backgroundImage_ : appearance().backgroundImage;
}

std::optional<Image> TabBar::shadowImage() const {
    return shadowImage_ ? shadowImage_ : appearance().shadowImage;
}

bool TabBar::isTranslucent() const {
    // The bar's own setting comes first, then the appearance's, then true.
    return translucent_.value_or(appearance().translucent.value_or(true));
}

bool TabBar::userSelect(std::size_t index) {
    if (index >= items_.size() || !items_[index]->isEnabled()) {
        return false;
    }
    // Keeps the bar alive in case the delegate callback drops the last outside reference to it.
    auto keepAlive = shared_from_this();
    auto item = items_[index];
    setSelectedItem(item);
    if (auto observer = delegate_.lock()) {
        observer->didSelectItem(*this, *item);
    }
    return true;
}

std::shared_ptr<Button> TabBar::buttonForItem(std::size_t index) {
    // Returns null for an index past the buttons that setItems built.
    return index < buttons_.size() ? buttons_[index] : nullptr;
}

void TabBar::refreshButton(std::size_t index) {
    // The index must be below the sizes of both items_ and buttons_, which setItems keeps equal.
    auto& item = items_[index];
    auto& button = buttons_[index];
    bool selected = item == selectedItem();
    // The bar's own tint wins when it has one; otherwise the appearance tint is used, then the
    // inherited tintColor().
    Color selectedTint = ownTintColor() ? tintColor() : appearance().tintColor.value_or(tintColor());
    Color unselectedTint = unselectedItemTintColor().value_or(Color::gray());
    button->setTitle(item->title(), ControlStateNormal);
    button->setTitleColor(selected ? selectedTint : unselectedTint, ControlStateNormal);
    button->titleLabel()->setFont(Font{"HelveticaNeue", 10});
    // A selected item uses its selectedImage when it has one, else its plain image; either image
    // is tinted to match the title.
    std::optional<Image> image = selected && item->selectedImage() ? item->selectedImage() : item->image();
    if (image) {
        image = image->tinted(selected ? selectedTint : unselectedTint);
    }
    button->setImage(image, ControlStateNormal);
    button->setSelected(selected);
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
}

void TabBar::layoutSubviews() {
    if (items_.empty()) {
        return;
    }
    // Each item gets an equal share of the width: on a 320-wide bar, four items give 80-point
    // buttons at x 0, 80, 160 and 240.
    double width = bounds().width() / double(items_.size());
    for (std::size_t index = 0; index < items_.size(); ++index) {
        refreshButton(index);
        buttons_[index]->setFrame(Rect::make(width * double(index), 0, width, bounds().height()));
    }
}

void TabBar::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    if (auto color = barTintColor()) {
        node["barTintColor"] = SnapshotFormat::color(*color);
    }
    node["translucent"] = isTranslucent();
    if (auto background = backgroundImage()) {
        node["backgroundImage"] = SnapshotFormat::image(*background);
    }
    if (auto shadow = shadowImage()) {
        node["shadowImage"] = SnapshotFormat::image(*shadow);
    }
    nlohmann::json items = nlohmann::json::array();
    auto selected = selectedItem();
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const auto& item = items_[index];
        // A missing title is written as an empty string.
        nlohmann::json entry = {{"title", item->title().value_or("")},
                                {"tag", item->tag()},
                                {"selected", item == selected},
                                {"enabled", item->isEnabled()},
                                {"id", buttons_[index]->id()}};
        if (item->badgeValue()) {
            entry["badge"] = *item->badgeValue();
        }
        items.push_back(std::move(entry));
    }
    node["items"] = std::move(items);
}

}  // namespace platform
