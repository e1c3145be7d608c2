#pragma once

#include <string>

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
    // From the top of a line of text to its baseline.
    static double ascent(const Font& font);
};

}  // namespace platform
