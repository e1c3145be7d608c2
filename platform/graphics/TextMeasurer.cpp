#include "platform/graphics/TextMeasurer.h"

#include <cstddef>
#include <string_view>

#include "platform/graphics/TextLayout.h"

namespace platform {

namespace {

constexpr const char* ellipsis = "\u2026";

// Where the line can be cut: before its first character and after each one, in bytes.
std::vector<std::size_t> cuts(std::string_view line) {
    std::vector<std::size_t> offsets{0};
    const char* end = line.data() + line.size();
    for (const char* next = g_utf8_find_next_char(line.data(), end); next;
         next = g_utf8_find_next_char(next, end))
        offsets.push_back(static_cast<std::size_t>(next - line.data()));
    if (!line.empty())
        offsets.push_back(line.size());
    return offsets;
}

// The line as it fits the width: whole, or cut after the most characters that leave room for "…"
// (which it ends in anyway when text follows it that is not shown). The width grows with every
// character kept, so a binary search over the cuts finds that one in a number of layouts
// logarithmic in the line's length.
std::string fitted(const std::string& line, const Font& font, double width, bool textLeftOut) {
    if (!textLeftOut && TextMeasurer::sizeOfText(line, font).width <= width)
        return line;
    const auto offsets = cuts(line);
    std::size_t fitting = 0;
    std::size_t tooWide = offsets.size();
    while (tooWide - fitting > 1) {
        const std::size_t middle = fitting + (tooWide - fitting) / 2;
        if (TextMeasurer::sizeOfText(line.substr(0, offsets[middle]) + ellipsis, font).width <= width)
            fitting = middle;
        else
            tooWide = middle;
    }
    return line.substr(0, offsets[fitting]) + ellipsis;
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
