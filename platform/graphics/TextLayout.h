#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// One text laid out with pango in a font, in points. Measuring and drawing use the same
// unhinted, unrounded metrics, so a text measures the same at every scale.
class TextLayout {
public:
    // For measuring: a context of this thread that belongs to no surface.
    static PangoContext* measuringContext();

    // maxWidth > 0 wraps lines at that width; otherwise the text stays on its lines.
    TextLayout(PangoContext* context, std::string_view text, const Font& font, double maxWidth = 0);

    Size size() const;
    // From the top of the first line to its baseline.
    double baseline() const;
    // The text of each line as laid out, without the break opportunities added for wrapping and
    // without the blanks and line break that end a line.
    std::vector<std::string> lineTexts() const;
    // Draws the text with its top-left corner at (x, y) in the context's source colour.
    void show(cairo_t* cairoContext, double x, double y) const;

    // Applies the metrics settings to a context made for a cairo context.
    static void configure(PangoContext* context);
    // The text with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string validUtf8(std::string_view text);

private:
    struct ObjectRelease {
        void operator()(void* object) const { g_object_unref(object); }
    };
    std::unique_ptr<PangoLayout, ObjectRelease> layout_;
};

}  // namespace platform
