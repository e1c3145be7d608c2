#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// Sizes of texts as the page draws them (the same fonts, laid out with pango), so that labels and
// cells can be sized before anything is drawn.
class TextMeasurer {
public:
    // The size of the lines of text; with maxWidth > 0 lines wrap at that width (between words
    // where possible). An empty text measures 0 x 0. Fractional: callers round up where the
    // platform does.
    static Size sizeOfText(const std::string& text, const Font& font, double maxWidth = 0);
    // The lines a text box of that width shows, as the page draws a label: one line (the text up
    // to its first line break) when maxLines is 1, else the text wrapped at the width, at most
    // maxLines of it (0: every line). The last line shown ends in "…" where text is left out or
    // does not fit the width.
    static std::vector<std::string> linesOfText(const std::string& text, const Font& font, double width,
                                                int maxLines);
    // From the top of a line of text to its baseline.
    static double ascent(const Font& font);
};

}  // namespace platform
