/*
 * A full-area sheet with a centered title, a Done button that runs the supplied callback, and a
 * grid of tab tiles. showTabs rebuilds one tile per controller and enables only the customizable
 * ones. layoutSubviews places the tiles in rows of 80-point squares below a 64-point header.
 */
#include "platform/ui/TabBarCustomizeView.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {

constexpr double headerHeight = 64;
constexpr double tileSize = 80;

}  // namespace

TabBarCustomizeView::TabBarCustomizeView(Rect frame, std::function<void()> done) : View(frame) {
    setBackgroundColor(Color::white(1));
    titleLabel_ = Label::create();
    titleLabel_->setText(LocalizedSystem("Configure"));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
    doneButton_ = Button::create(ButtonType::System);
    doneButton_->setTitle(LocalizedSystem("Done"), ControlStateNormal);
    doneButton_->setAccessibilityIdentifier("done");
    // The callback is kept only in the button's action.
    doneButton_->addAction(ControlEvent::TouchUpInside, std::move(done));
    addSubview(doneButton_);
}

void TabBarCustomizeView::showTabs(const std::vector<std::shared_ptr<ViewController>>& controllers,
                                   const std::vector<std::shared_ptr<ViewController>>& customizable) {
    // Old tiles are removed before the rebuild, so repeated calls do not pile up buttons.
    for (auto& button : tabButtons_) {
        button->removeFromSuperview();
    }
    tabButtons_.clear();
    for (auto& controller : controllers) {
        auto item = controller->tabBarItem();
        auto button = Button::create(ButtonType::Custom);
        button->setTitle(item->title().value_or(""), ControlStateNormal);
        button->setTitleColor(Color::gray(), ControlStateNormal);
        button->setImage(item->image(), ControlStateNormal);
        // Tabs that are not customizable show as disabled tiles.
        button->setEnabled(std::find(customizable.begin(), customizable.end(), controller) !=
                           customizable.end());
        button->setAccessibilityIdentifier("tab");
        tabButtons_.push_back(button);
        addSubview(button);
    }
    setNeedsLayout();
}

void TabBarCustomizeView::layoutSubviews() {
    double width = bounds().width();
    // The title spans the width between 80-point margins, clamped to zero width when the bounds
    // are narrow.
    titleLabel_->setFrame(Rect::make(80, 20, std::max(0.0, width - 160), 44));
    doneButton_->setFrame(Rect::make(width - 80, 20, 80, 44));
    // There is always at least one column. A 375-wide sheet gives 4 columns, so tile 5 sits at x
    // 80, y 144.
    std::size_t columns = std::max<std::size_t>(1, std::size_t(width / tileSize));
    for (std::size_t index = 0; index < tabButtons_.size(); ++index) {
        double x = double(index % columns) * tileSize;
        double y = headerHeight + double(index / columns) * tileSize;
        tabButtons_[index]->setFrame(Rect::make(x, y, tileSize, tileSize));
    }
}

}  // namespace platform
