/*
 * Declares a toolbar view with a shared appearance, its ordered items and its bar colours.
 */
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class BarButtonItem;

// A bar of items laid out from the left; flexible spaces share the room that is left.
class Toolbar : public View {
public:
    // The bar's standard height in points.
    static constexpr double height = 44;

    struct Appearance {
        std::optional<Color> barTintColor;
        std::optional<Color> tintColor;
    };
    // One instance for the whole process; a toolbar's own colours take precedence over it.
    static Appearance& appearance();

    explicit Toolbar(Rect frame = {});
    static std::shared_ptr<Toolbar> create(Rect frame = {});
    std::string typeName() const override { return "Toolbar"; }

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    // The toolbar's own colour, else the appearance's; empty when neither is set.
    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    void layoutSubviews() override;
    void snapshot(nlohmann::json& node) override;

private:
    // Strong references in display order; layoutSubviews re-adds their views from here on each
    // pass.
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::optional<Color> barTintColor_;
    bool translucent_ = true;
};

}  // namespace platform
