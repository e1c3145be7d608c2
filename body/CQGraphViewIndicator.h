#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

// The value bubble over (sideUp) or under one point: a tinted bubble picture on an opaque ground,
// and its text.
class CQGraphViewIndicator : public platform::View {
public:
    static constexpr double kHeight = 43;
    static constexpr double kWidthOneText = 80;
    static constexpr double kWidthTwoTexts = 140;

    CQGraphViewIndicator(platform::Rect frame, const std::string& title,
                         const std::optional<std::string>& title2, bool sideUp);
    static std::shared_ptr<CQGraphViewIndicator> create(platform::Rect frame, const std::string& title,
                                                        const std::optional<std::string>& title2,
                                                        bool sideUp);
    std::string typeName() const override { return "GraphIndicator"; }

    // The picture's name: "popup3"/"popup4" above the point, "popdown3"/"popdown4" below it.
    static std::string imageName(bool sideUp, bool twoTexts);

    bool sideUp;
    // The graph's ground under the bubble's body, so that no line shows through its text.
    std::shared_ptr<platform::View> groundView;
    std::shared_ptr<platform::ImageView> backgroundImageView;
    std::shared_ptr<platform::Label> textLabel;
};
