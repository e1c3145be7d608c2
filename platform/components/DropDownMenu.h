#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class NavigationController;

enum class DropDownMenuAlignment { Left = 0, Center = 1, Right = 2 };
enum class DropDownMenuStyle { DarkGradient = 0, Translucent = 1 };

// A menu that drops from under a navigation bar: one row per item with its icon and title, over
// the dimmed screen, as wide as its widest row needs (at least menuWidth), and a close button in
// the bar that stands in for the bar button on the menu's side while the menu shows. A tap on an
// item closes the menu and then runs the item's action; the close button or a tap beside the menu
// only closes it.
class DropDownMenu : public View {
public:
    struct Item {
        std::string title;
        std::optional<Image> icon;
        std::function<void()> action;
    };

    static constexpr double rowHeight = 44;
    static constexpr double menuWidth = 220;
    // Between a row's edge and its icon, and between the icon and the title.
    static constexpr double iconInset = 12;
    static constexpr double animationDuration = 0.25;

    explicit DropDownMenu(std::vector<Item> items);
    static std::shared_ptr<DropDownMenu> create(std::vector<Item> items);
    std::string typeName() const override { return "DropDownMenu"; }

    const std::vector<Item>& items() const { return items_; }
    DropDownMenuAlignment alignment() const { return alignment_; }
    void setAlignment(DropDownMenuAlignment alignment) { alignment_ = alignment; }
    DropDownMenuStyle style() const { return style_; }
    void setStyle(DropDownMenuStyle style) { style_ = style; }
    void setCloseImage(std::optional<Image> image);

    // Lays the menu over the navigation controller's view, under its bar; the completion runs
    // once the menu is shown.
    void showFromNavigationController(const std::shared_ptr<NavigationController>& navigationController,
                                      std::function<void()> completion = {});
    // Takes the menu away; the completion runs once it has gone.
    void dismiss(std::function<void()> completion = {});
    // Takes the menu away at once, as its screen goes (another tab, another screen of the stack).
    void dismissWithoutAnimation();
    bool isShown() const { return superview() != nullptr; }

    std::shared_ptr<Button> buttonForItem(std::size_t index) const;
    std::shared_ptr<Button> closeButton() const { return closeButton_; }
    // Where the rows stand, in the menu's own coordinates.
    Rect menuRect() const;

    void layoutSubviews() override;
    void draw(Canvas& canvas, Rect rect) override;
    bool handleTap(Point location) override;
    void snapshot(nlohmann::json& node) override;

private:
    void buildButtons();
    void choose(std::size_t index);
    Color titleColor() const;
    double widestRow() const;
    void standInForBarButton(const std::shared_ptr<NavigationController>& navigationController);
    void giveBackBarButton();
    void takeAway();

    std::vector<Item> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Button> closeButton_;
    DropDownMenuAlignment alignment_ = DropDownMenuAlignment::Right;
    DropDownMenuStyle style_ = DropDownMenuStyle::Translucent;
    Rect barFrame_;
    Rect closeFrame_;
    std::weak_ptr<View> coveredBarButton_;
};

}  // namespace platform
