/*
 * Lays out a navigation bar from its stack of items. Each layout drops all subviews, places the
 * back button and the left items from the left margin and the right items from the right margin,
 * then centres the title in the space left between them. Styling getters fall back from the bar's
 * own optional value to the shared Appearance and then to a built-in default. Every bar made
 * through create is recorded weakly, so appearanceDidChange can ask each live one to lay out
 * again.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SnapshotFormat.h"
#include "platform/ui/TypedText.h"

namespace platform {

namespace {

constexpr double margin = 8;
// A longer title of the screen below gives way to the word "Back".
constexpr std::size_t longestBackTitle = 12;

// Each item is given the bar as owner before its view is taken, since these views are re-added on
// every layout.
std::vector<std::shared_ptr<View>> viewsOf(const std::vector<std::shared_ptr<BarButtonItem>>& items,
                                           const std::weak_ptr<View>& owner) {
    std::vector<std::shared_ptr<View>> views;
    for (auto& item : items) {
        item->setOwner(owner);
        views.push_back(item->view());
    }
    return views;
}

// Entries are weak, so the registry never keeps a bar alive; create prunes expired ones before
// adding.
std::vector<std::weak_ptr<NavigationBar>>& barsMade() {
    static std::vector<std::weak_ptr<NavigationBar>> bars;
    return bars;
}

}  // namespace

NavigationBar::Appearance& NavigationBar::appearance() {
    static Appearance shared;
    return shared;
}

void NavigationBar::appearanceDidChange() {
    for (const auto& weak : barsMade()) {
        if (auto bar = weak.lock()) {
            bar->setNeedsLayout();
        }
    }
}

NavigationBar::NavigationBar(Rect frame) : View(frame) {
    backButton_ = Button::create(ButtonType::System);
    backButton_->setAccessibilityIdentifier("back");
    titleLabel_ = Label::create();
    titleLabel_->setTextAlignment(TextAlignment::Center);
}

std::shared_ptr<NavigationBar> NavigationBar::create(Rect frame) {
    auto bar = std::make_shared<NavigationBar>(frame);
    std::erase_if(barsMade(), [](const auto& made) { return made.expired(); });
    barsMade().push_back(bar);
    return bar;
}

// The animated flag is ignored; the items become owned by this bar and show at the next layout.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    items_ = std::move(items);
    for (auto& item : items_) {
        item->setOwner(weak_from_this());
    }
    setNeedsLayout();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

std::optional<Color> NavigationBar::barTintColor() const {
    return barTintColor_ ? barTintColor_ : appearance().barTintColor;
}

bool NavigationBar::isTranslucent() const {
    return translucent_.value_or(appearance().translucent.value_or(true));
}

std::optional<Image> NavigationBar::shadowImage() const {
    return shadowImage_ ? shadowImage_ : appearance().shadowImage;
}

Font NavigationBar::titleFont() const {
    return titleFont_.value_or(appearance().titleFont.value_or(Font{"HelveticaNeue-Medium", 17}));
}

Color NavigationBar::titleColor() const {
    return titleColor_.value_or(appearance().titleColor.value_or(Color::white(0)));
}

void NavigationBar::setTitleFont(std::optional<Font> font) {
    titleFont_ = std::move(font);
    setNeedsLayout();
}

void NavigationBar::setTitleColor(std::optional<Color> color) {
    titleColor_ = color;
    setNeedsLayout();
}

// The rules apply in order: no back title without an item below, or when the top item hides its
// back button; then the lower item's own back button title; then its title. A missing title, or
// one longer than twelve characters (a thirteen-character one, for example), shows the localized
// word Back.
std::optional<std::string> NavigationBar::backTitle() const {
    auto below = backItem();
    auto top = topItem();
    if (!below || !top || top->hidesBackButton()) {
        return std::nullopt;
    }
    if (auto& back = below->backBarButtonItem()) {
        return back->title().value_or("");
    }
    const std::optional<std::string>& title = below->title();
    if (!title || TypedText::characterCount(*title) > longestBackTitle) {
        return LocalizedUI("BackButton", "Back");
    }
    return title;
}

void NavigationBar::placeItems(const std::vector<std::shared_ptr<View>>& views, bool fromLeft, double& edge) {
    for (auto& view : views) {
        Rect frame = view->frame();
        double width = frame.width();
        double x = fromLeft ? edge : edge - width;
        view->setFrame(Rect::make(x, (bounds().height() - frame.height()) / 2, width, frame.height()));
        edge = fromLeft ? edge + width : edge - width;
        addSubview(view);
    }
}

// Every subview is removed first, so items dropped from the stack disappear and all views are
// placed fresh each time.
void NavigationBar::layoutSubviews() {
    auto children = subviews();
    for (auto& child : children) {
        child->removeFromSuperview();
    }
    // Only the bar's own tint or, failing that, the appearance's tint is applied; with neither,
    // setTintColor is not called.
    std::optional<Color> tint = View::ownTintColor() ? View::ownTintColor() : appearance().tintColor;
    if (tint) {
        View::setTintColor(tint);
    }
    auto top = topItem();
    if (!top) {
        return;
    }
    double left = margin;
    double right = bounds().width() - margin;
    std::optional<std::string> back = backTitle();
    // The back button shows when there is a back title and the top item either has no left items
    // or lets them sit beside it.
    if (back && (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton())) {
        backButton_->setTitle("‹ " + *back, ControlStateNormal);
        // Old actions are cleared because this runs on every layout and would otherwise add one
        // more action each time.
        backButton_->removeAllActions();
        backButton_->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()] {
            // The bar is captured weakly, so the button it owns holds no strong reference back to
            // it.
            auto self = std::static_pointer_cast<NavigationBar>(weak.lock());
            if (self && self->backAction_) {
                auto action = self->backAction_;
                action();
            }
        });
        Size fitting = backButton_->sizeThatFits(Size{200, height});
        // At least 44 wide: a title fitting in 30 gives 38, which is widened to 44.
        backButton_->setFrame(Rect::make(0, 0, std::max(fitting.width + 8, 44.0), height));
        placeItems({backButton_}, true, left);
    }
    placeItems(viewsOf(top->leftBarButtonItems(), weak_from_this()), true, left);
    placeItems(viewsOf(top->rightBarButtonItems(), weak_from_this()), false, right);
    std::shared_ptr<View> titleView = top->titleView();
    if (!titleView) {
        titleLabel_->setText(top->title().value_or(""));
        titleLabel_->setFont(titleFont());
        titleLabel_->setTextColor(titleColor());
        titleLabel_->sizeToFit();
        titleView = titleLabel_;
    }
    // The title is centred on the whole bar but kept between the items. With a width of 320,
    // margins of 8 and a 100-wide title, it sits at x 110; if left items end at 150, it is pushed
    // to 150; a title wider than the gap is cut to the gap.
    double available = std::max(0.0, right - left);
    double width = std::min(titleView->frame().width(), available);
    double x = std::clamp((bounds().width() - width) / 2, left, std::max(left, right - width));
    titleView->setFrame(Rect::make(x, (bounds().height() - titleView->frame().height()) / 2, width,
                                   titleView->frame().height()));
    addSubview(titleView);
}

void NavigationBar::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    auto top = topItem();
    // The top title is recorded as an empty string when absent; bar tint, background and shadow
    // are written only when set here or in the appearance.
    node["title"] = top && top->title() ? *top->title() : "";
    if (auto color = barTintColor()) {
        node["barTintColor"] = SnapshotFormat::color(*color);
    }
    node["translucent"] = isTranslucent();
    node["tintColor"] = SnapshotFormat::color(tintColor());
    std::optional<Image> background = backgroundImage_ ? backgroundImage_ : appearance().backgroundImage;
    if (background) {
        node["backgroundImage"] = SnapshotFormat::image(*background);
    }
    if (auto shadow = shadowImage()) {
        node["shadowImage"] = SnapshotFormat::image(*shadow);
    }
}

}  // namespace platform
