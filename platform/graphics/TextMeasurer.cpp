#include "platform/graphics/TextMeasurer.h"

#include "platform/graphics/TextLayout.h"

namespace platform {

namespace {

constexpr const char* ellipsis = "\u2026";

void dropLastCharacter(std::string& text) {
    const char* last = g_utf8_find_prev_char(text.data(), text.data() + text.size());
    text.resize(last ? static_cast<std::size_t>(last - text.data()) : 0);
}

// The line as it fits the width: whole, or shortened to end in "…" (which it does anyway when
// text follows it that is not shown).
std::string fitted(std::string line, const Font& font, double width, bool textLeftOut) {
    if (!textLeftOut && TextMeasurer::sizeOfText(line, font).width <= width)
        return line;
    while (!line.empty() && TextMeasurer::sizeOfText(line + ellipsis, font).width > width)
        dropLastCharacter(line);
    return line + ellipsis;
}

}  // namespace

Size TextMeasurer::sizeOfText(const std::string& text, const Font& font, double maxWidth) {
    if (text.empty())
        return Size{};
    return TextLayout(TextLayout::measuringContext(), text, font, maxWidth).size();
}

std::vector<std::string> TextMeasurer::linesOfText(const std::string& text, const Font& font, double width,
                                                   int maxLines) {
    if (text.empty())
        return {};
    if (maxLines == 1) {
        const auto lineBreak = text.find_first_of("\r\n");
        return {fitted(text.substr(0, lineBreak), font, width, lineBreak != std::string::npos)};
    }
    auto lines = TextLayout(TextLayout::measuringContext(), text, font, width).lineTexts();
    if (maxLines > 0 && lines.size() > static_cast<std::size_t>(maxLines)) {
        lines.resize(static_cast<std::size_t>(maxLines));
        lines.back() = fitted(lines.back(), font, width, true);
    }
    return lines;
}

double TextMeasurer::ascent(const Font& font) {
    return TextLayout(TextLayout::measuringContext(), "", font).baseline();
}

}  // namespace platform
