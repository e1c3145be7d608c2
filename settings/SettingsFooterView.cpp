/*
 * Builds the note under a settings section. textHeight measures the wrapped text so a table can
 * size the footer, and make places a centred, wrapping label inside a view of the given size.
 */
#include "settings/SettingsFooterView.h"

#include <cmath>

#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Label.h"

double SettingsFooterView::textHeight(const std::string& text, const platform::Font& font, double width) {
    // Rounding up keeps the footer from being a fraction of a point shorter than the measured
    // text; a measured 43.2 becomes 44.
    return std::ceil(platform::TextMeasurer::sizeOfText(text, font, width).height);
}

std::shared_ptr<platform::View> SettingsFooterView::make(const std::string& text, const platform::Font& font,
                                                         platform::Size size, double inset) {
    auto footer = platform::View::create(platform::Rect{{0, 0}, size});
    // The label's frame is the view's frame less the inset on each side. A 375×84 view with inset
    // 10 gives a 355×64 label at (10, 10).
    auto label = platform::Label::create(
        platform::Rect::make(inset, inset, size.width - 2 * inset, size.height - 2 * inset));
    // Zero lets the label wrap to as many lines as the text needs.
    label->setNumberOfLines(0);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(platform::Color::lightGray());
    label->setBackgroundColor(platform::Color::clear());
    label->setFont(font);
    label->setText(text);
    footer->addSubview(label);
    return footer;
}
