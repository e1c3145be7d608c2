#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

class BarButtonItem;
class Button;
class Label;
class NavigationItem;

// The bar over a navigation stack: the top item's title (or title view) and buttons, and a back
// button titled after the item below it.
class NavigationBar : public View {
public:
    static constexpr double height = 44;

    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        std::optional<Font> titleFont;
        std::optional<Color> titleColor;
        std::optional<bool> translucent;
        std::optional<Image> backgroundImage;
        std::optional<Image> shadowImage;
    };
    static Appearance& appearance();
    // Every bar made lays itself out again with the appearance as it is now. Bars take their
    // background from the appearance whenever they are drawn; this brings their title and tint
    // along after a change.
    static void appearanceDidChange();

    explicit NavigationBar(Rect frame = {});
    static std::shared_ptr<NavigationBar> create(Rect frame = {});
    std::string typeName() const override { return "NavigationBar"; }

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;
    // Called when the back button is tapped.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    std::shared_ptr<Button> backButton() const { return backButton_; }

    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    bool isTranslucent() const;
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    Font titleFont() const;
    Color titleColor() const;
    // The title takes a new font or colour at once, also on a bar already shown.
    void setTitleFont(std::optional<Font> font);
    void setTitleColor(std::optional<Color> color);
    void setBackgroundImage(std::optional<Image> image) { backgroundImage_ = std::move(image); }
    // The line along the bar's lower edge, stretched over its width; its own, else the
    // appearance's, else the platform's hairline.
    std::optional<Image> shadowImage() const;
    void setShadowImage(std::optional<Image> image) { shadowImage_ = std::move(image); }

    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    std::optional<std::string> backTitle() const;
    void placeItems(const std::vector<std::shared_ptr<View>>& views, bool fromLeft, double& edge);

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::function<void()> backAction_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::optional<Color> barTintColor_;
    std::optional<bool> translucent_;
    std::optional<Font> titleFont_;
    std::optional<Color> titleColor_;
    std::optional<Image> backgroundImage_;
    std::optional<Image> shadowImage_;
};

}  // namespace platform
