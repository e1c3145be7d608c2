/*
 * Declares the spinner view, its three styles, and the state that decides its size, visibility and
 * snapshot color.
 */
#pragma once

#include <optional>

#include "platform/ui/View.h"

namespace platform {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

// A spinner; stopped, it hides itself when hidesWhenStopped.
class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    static std::shared_ptr<ActivityIndicatorView> create(
        ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    std::string typeName() const override { return "ActivityIndicatorView"; }

    ActivityIndicatorViewStyle style() const { return style_; }
    void setStyle(ActivityIndicatorViewStyle style);
    const std::optional<Color>& color() const { return color_; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    void snapshot(nlohmann::json& node) override;

private:
    ActivityIndicatorViewStyle style_;
    // Empty means the snapshot takes the color from the style.
    std::optional<Color> color_;
    // True by default, so a stopped indicator is hidden unless the caller turns this off.
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace platform
