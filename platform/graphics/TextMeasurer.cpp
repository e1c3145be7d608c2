#include "platform/graphics/TextMeasurer.h"

#include "platform/graphics/TextLayout.h"

namespace platform {

Size TextMeasurer::sizeOfText(const std::string& text, const Font& font, double maxWidth) {
    if (text.empty())
        return Size{};
    return TextLayout(TextLayout::measuringContext(), text, font, maxWidth).size();
}

double TextMeasurer::ascent(const Font& font) {
    return TextLayout(TextLayout::measuringContext(), "", font).baseline();
}

}  // namespace platform
