#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

// One page of the fitness test: a title at the top, a description under it, a continue button
// at the bottom and the page's own controls between them (contentFrame).
class TQPageView : public platform::View {
public:
    explicit TQPageView(platform::Rect frame);

    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> descriptionLabel;
    std::shared_ptr<platform::Button> buttonContinue;

    void layoutSubviews() override;

protected:
    // Height of a page's segmented control.
    static constexpr double kControlHeight = 32;

    // Builds the shared subviews and connects the button to continuePressed; call once made.
    void buildPage();
    virtual void continuePressed() = 0;
    // The room between the description and the button.
    platform::Rect contentFrame() const;
    virtual void layoutContent() {}
};
