/*
 * Builds the value bubble from three layers, which create adds in this order: an opaque ground,
 * the tinted picture, then the text. Later subviews draw on top, so the picture and text cover the
 * ground. The constructor picks the picture by side and by text count, and moves the ground and
 * text down by the arrow's height when the arrow points up from below.
 */
#include "body/CQGraphViewIndicator.h"

#include "core/KVStyle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

CQGraphViewIndicator::CQGraphViewIndicator(platform::Rect frame, const std::string& title,
                                           const std::optional<std::string>& title2, bool sideUp)
    : platform::View(frame), sideUp(sideUp) {
    setBackgroundColor(platform::Color::clear());
    const bool twoTexts = title2.has_value();
    const auto image = platform::Image::named(imageName(sideUp, twoTexts));
    backgroundImageView = platform::ImageView::create(image);
    // Template rendering lets graphArrowColor tint the picture.
    backgroundImageView->setRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    backgroundImageView->setTintColor(KVStyle::graphArrowColor());
    // If the named picture is missing, the size falls back to the frame's width and kHeight.
    const platform::Size imageSize = image ? image->size() : platform::Size{frame.size.width, kHeight};
    backgroundImageView->setFrame(platform::Rect{{0, 0}, imageSize});

    // The picture's body: a rounded box one point inside its edges, above or below its arrow.
    constexpr double bodyHeight = 32;
    constexpr double arrowHeight = 9;
    groundView = platform::View::create(
        platform::Rect::make(1, sideUp ? 1 : 1 + arrowHeight, imageSize.width - 2, bodyHeight));
    groundView->setBackgroundColor(KVStyle::backgroundColor());
    groundView->setCornerRadius(3);

    // 14 is 5 plus the arrow's 9. Widths of 74 and 134 leave 3 points on each side within the 80
    // and 140 bubbles.
    const double top = sideUp ? 5 : 14;
    textLabel = platform::Label::create(platform::Rect::make(3, top, twoTexts ? 134 : 74, 20));
    // Both texts share one label, joined with a space.
    textLabel->setText(twoTexts ? title + " " + *title2 : title);
    textLabel->setFont(KVStyle::regularFontWithSize(12, false));
    textLabel->setTextColor(KVStyle::cellTextColor());
    textLabel->setAdjustsFontSizeToFitWidth(true);
    // Long text shrinks to half size before the tail is cut.
    textLabel->setMinimumScaleFactor(0.5);
    textLabel->setTextAlignment(platform::TextAlignment::Center);
    textLabel->setBackgroundColor(platform::Color::clear());
    textLabel->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
    textLabel->setNumberOfLines(0);
}

std::shared_ptr<CQGraphViewIndicator> CQGraphViewIndicator::create(platform::Rect frame,
                                                                   const std::string& title,
                                                                   const std::optional<std::string>& title2,
                                                                   bool sideUp) {
    auto indicator = std::make_shared<CQGraphViewIndicator>(frame, title, title2, sideUp);
    indicator->addSubview(indicator->groundView);
    indicator->addSubview(indicator->backgroundImageView);
    indicator->addSubview(indicator->textLabel);
    return indicator;
}

std::string CQGraphViewIndicator::imageName(bool sideUp, bool twoTexts) {
    // "3" marks the two-text picture and "4" the one-text picture.
    return std::string(sideUp ? "popup" : "popdown") + (twoTexts ? "3" : "4");
}
