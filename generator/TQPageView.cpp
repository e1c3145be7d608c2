/*
 * Lays out every fitness-test page in fixed bands: the title at the top, the description below it,
 * the continue button anchored to the bottom, and the subclass's controls in between. buildPage
 * creates the shared subviews and connects the button to continuePressed. layoutSubviews places
 * them and then calls layoutContent, so subclasses can position their controls within
 * contentFrame.
 */
#include "generator/TQPageView.h"

#include "core/KVStyle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kMargin = 20;
constexpr double kTitleTop = 30;
constexpr double kTitleHeight = 40;
constexpr double kDescriptionHeight = 110;
constexpr double kButtonHeight = 50;
constexpr double kButtonMargin = 40;
constexpr double kButtonBottom = 70;

}  // namespace

TQPageView::TQPageView(platform::Rect frame) : platform::View(frame) {}

void TQPageView::buildPage() {
    titleLabel = platform::Label::create();
    titleLabel->setFont(KVStyle::boldFontWithSize(26, false));
    titleLabel->setTextColor(KVStyle::orangeColor());
    titleLabel->setTextAlignment(platform::TextAlignment::Center);
    addSubview(titleLabel);

    descriptionLabel = platform::Label::create();
    descriptionLabel->setFont(KVStyle::regularFontWithSize(17, false));
    descriptionLabel->setTextColor(KVStyle::cellTextColor());
    descriptionLabel->setTextAlignment(platform::TextAlignment::Center);
    descriptionLabel->setNumberOfLines(0);
    addSubview(descriptionLabel);

    buttonContinue = platform::Button::create(platform::ButtonType::Custom);
    buttonContinue->setBackgroundColor(KVStyle::orangeColor());
    buttonContinue->setTitleColor(platform::Color::white(1), platform::ControlStateNormal);
    buttonContinue->setCornerRadius(8);
    // The action holds the page weakly; a strong capture would make the page own itself through
    // its button. The cast recovers the page type from View's weak_from_this.
    std::weak_ptr<platform::View> weak = weak_from_this();
    buttonContinue->addAction(platform::ControlEvent::TouchUpInside, [weak] {
        if (auto self = std::dynamic_pointer_cast<TQPageView>(weak.lock())) {
            self->continuePressed();
        }
    });
    addSubview(buttonContinue);
    // Requests layout only after all three subviews exist.
    setNeedsLayout();
}

platform::Rect TQPageView::contentFrame() const {
    const auto size = bounds().size;
    // Example: the top is 30 + 40 + 110 = 180. On a 665×500 page the bottom is 500 − 70 − 50 =
    // 380, giving a 625×180 area at (20, 180). Pages too short for this get a height of 0.
    const double top = kTitleTop + kTitleHeight + kDescriptionHeight;
    const double bottom = size.height - kButtonBottom - kButtonHeight;
    return platform::Rect::make(kMargin, top, size.width - 2 * kMargin, std::max(0.0, bottom - top - kMargin));
}

void TQPageView::layoutSubviews() {
    platform::View::layoutSubviews();
    const auto size = bounds().size;
    const double width = size.width - 2 * kMargin;
    // The labels and button are null until buildPage runs. It creates all three together, so
    // checking the title covers them all.
    if (titleLabel) {
        titleLabel->setFrame(platform::Rect::make(kMargin, kTitleTop, width, kTitleHeight));
        descriptionLabel->setFrame(
            platform::Rect::make(kMargin, kTitleTop + kTitleHeight, width, kDescriptionHeight));
        buttonContinue->setFrame(platform::Rect::make(kButtonMargin, size.height - kButtonBottom - kButtonHeight,
                                                      size.width - 2 * kButtonMargin, kButtonHeight));
    }
    // Called even before buildPage, so subclasses must handle their controls still being null.
    layoutContent();
}
