#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/TabBarDelegate.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class TabBarItem;

// The row of tab items at the bottom; a tap on an item tells the delegate.
class TabBar : public View {
public:
    static constexpr double height = 49;

    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
        std::optional<Color> unselectedItemTintColor;
        std::optional<bool> translucent;
        std::optional<Image> backgroundImage;
        std::optional<Image> shadowImage;
    };
    static Appearance& appearance();

    explicit TabBar(Rect frame = {});
    static std::shared_ptr<TabBar> create(Rect frame = {});
    std::string typeName() const override { return "TabBar"; }

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false);
    std::shared_ptr<TabBarItem> selectedItem() const { return selectedItem_.lock(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    void setDelegate(std::weak_ptr<TabBarDelegate> delegate) { delegate_ = std::move(delegate); }

    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    std::optional<Color> unselectedItemTintColor() const;
    // Drawn over the bar's whole area; its own, else the appearance's.
    std::optional<Image> backgroundImage() const;
    void setBackgroundImage(std::optional<Image> image) { backgroundImage_ = std::move(image); }
    // The line along the bar's upper edge, stretched over its width; its own, else the
    // appearance's, else the platform's hairline.
    std::optional<Image> shadowImage() const;
    void setShadowImage(std::optional<Image> image) { shadowImage_ = std::move(image); }
    bool isTranslucent() const;
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    // The user taps the item at the index; false when it is missing or disabled.
    bool userSelect(std::size_t index);
    // The button showing the item at the index (after layout).
    std::shared_ptr<Button> buttonForItem(std::size_t index);

    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    void refreshButton(std::size_t index);

    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::weak_ptr<TabBarItem> selectedItem_;
    std::weak_ptr<TabBarDelegate> delegate_;
    std::optional<Color> barTintColor_;
    std::optional<bool> translucent_;
    std::optional<Image> backgroundImage_;
    std::optional<Image> shadowImage_;
};

}  // namespace platform
