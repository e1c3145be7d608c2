/*
 * Builds pango layouts for a text in a font and reads sizes, baselines and lines back from them,
 * all in points. Contexts are configured for unhinted, unrounded metrics, whether it is the
 * per-thread measuring context or one the caller made for drawing. The constructor makes the text
 * valid UTF-8. When the layout wraps, it also splits long unbroken runs with zero-width spaces,
 * and lineTexts removes them again. Pango units are converted with PANGO_SCALE in both directions.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace platform {

namespace {

// Wider than any screen, yet within pango's integer units.
constexpr double unboundedWidth = 1e6;
// Pango's wrapping takes time quadratic in the length of a run without a break opportunity. A
// run longer than any word of a language (a pasted link or number) gets a zero-width space after
// every few characters, which keeps it linear and lets its lines fill up as on the page; words
// stay whole and wrap as the page wraps them.
constexpr std::size_t longestWord = 32;
constexpr std::size_t charactersBetweenBreaks = 4;
constexpr std::string_view zeroWidthSpace = "\u200B";

// UTF-8 continuation bytes have the form 10xxxxxx; every other byte begins a character, which is
// how characters are counted here.
bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool isBreakingSpace(char byte) {
    return byte == ' ' || byte == '\n' || byte == '\t' || byte == '\r';
}

// Counts code points, not bytes: "é" is two bytes and one character.
std::size_t characterCount(std::string_view run) {
    return static_cast<std::size_t>(
        std::ranges::count_if(run, [](char byte) { return !isContinuationByte(byte); }));
}

// A run of up to 32 characters stays as it is. A longer run gets a zero-width space before
// characters 5, 9, 13 and so on. The space always goes before a lead byte, so a multi-byte
// character is never split; a 40-character run gains 9 of them.
void appendRun(std::string& broken, std::string_view run) {
    if (characterCount(run) <= longestWord) {
        broken += run;
        return;
    }
    std::size_t characters = 0;
    for (const char byte : run) {
        if (!isContinuationByte(byte)) {
            if (characters > 0 && characters % charactersBetweenBreaks == 0)
                broken += zeroWidthSpace;
            ++characters;
        }
        broken += byte;
    }
}

// Splits at each space, newline, tab or carriage return and copies the separator as it is; two
// separators in a row give an empty run, which adds nothing.
std::string withBreakOpportunities(std::string_view text) {
    std::string broken;
    broken.reserve(text.size() + text.size() / 8);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isBreakingSpace(text[end]))
            ++end;
        appendRun(broken, text.substr(start, end - start));
        if (end < text.size())
            broken += text[end++];
        start = end;
    }
    return broken;
}

struct FontDescriptionRelease {
    void operator()(PangoFontDescription* description) const { pango_font_description_free(description); }
};

struct AttributeListRelease {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

// A font of no usable size lays out at one point.
Font usable(Font font) {
    if (!std::isfinite(font.pointSize) || font.pointSize <= 0)
        font.pointSize = 1;
    return font;
}

std::unique_ptr<PangoFontDescription, FontDescriptionRelease> descriptionOf(const Font& font) {
    std::unique_ptr<PangoFontDescription, FontDescriptionRelease> description(pango_font_description_new());
    pango_font_description_set_family(description.get(), font.family().c_str());
    pango_font_description_set_weight(description.get(), static_cast<PangoWeight>(font.weight()));
    pango_font_description_set_style(description.get(),
                                     font.italic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // The size is absolute, in pango units, so it is used as is rather than scaled by a
    // resolution.
    pango_font_description_set_absolute_size(description.get(), font.pointSize * PANGO_SCALE);
    return description;
}

// Every line, whichever fonts draw its characters, is the font's line height high, with the
// difference to the drawing font's own height shared above and below as on the page.
std::unique_ptr<PangoAttrList, AttributeListRelease> lineHeightOf(const Font& font) {
    std::unique_ptr<PangoAttrList, AttributeListRelease> attributes(pango_attr_list_new());
    pango_attr_list_insert(
        attributes.get(),
        pango_attr_line_height_new_absolute(static_cast<int>(std::lround(font.lineHeight() * PANGO_SCALE))));
    return attributes;
}

}  // namespace

PangoContext* TextLayout::measuringContext() {
    struct ContextRelease {
        void operator()(PangoContext* context) const { g_object_unref(context); }
    };
    // Built once per thread on first use and released when the thread ends; it takes the default
    // cairo font map and belongs to no surface.
    thread_local std::unique_ptr<PangoContext, ContextRelease> context = [] {
        std::unique_ptr<PangoContext, ContextRelease> made(
            pango_font_map_create_context(pango_cairo_font_map_get_default()));
        configure(made.get());
        return made;
    }();
    return context.get();
}

std::string TextLayout::validUtf8(std::string_view text) {
    if (text.empty())
        return {};
    // g_utf8_make_valid returns a new buffer, which the unique_ptr frees with g_free after it has
    // been copied into the returned string.
    std::unique_ptr<char, decltype(&g_free)> valid(
        g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())), &g_free);
    return valid.get();
}

void TextLayout::configure(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    // With no metric hinting and with glyph positions left fractional, widths do not snap to
    // device pixels, so a text measures the same at any scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
}

TextLayout::TextLayout(PangoContext* context, std::string_view text, const Font& font, double maxWidth)
    : layout_(pango_layout_new(context)) {
    // Zero, negative widths and widths of 1e6 or more all mean no limit; only a wrapping layout
    // needs the added break opportunities.
    const bool wraps = maxWidth > 0 && maxWidth < unboundedWidth;
    const std::string valid = wraps ? withBreakOpportunities(validUtf8(text)) : validUtf8(text);
    pango_layout_set_text(layout_.get(), valid.data(), static_cast<int>(valid.size()));
    const Font laidOut = usable(font);
    auto description = descriptionOf(laidOut);
    pango_layout_set_font_description(layout_.get(), description.get());
    auto attributes = lineHeightOf(laidOut);
    pango_layout_set_attributes(layout_.get(), attributes.get());
    if (wraps) {
        // Example: a width of 200.5 points is 205312 pango units. PANGO_WRAP_WORD_CHAR breaks
        // between words and falls back to breaking inside a word that does not fit.
        pango_layout_set_width(layout_.get(), static_cast<int>(std::lround(maxWidth * PANGO_SCALE)));
        pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
    }
}

Size TextLayout::size() const {
    PangoRectangle logical;
    // The logical rectangle, not the ink one, so the size covers the full line heights and advance
    // widths.
    pango_layout_get_extents(layout_.get(), nullptr, &logical);
    return Size{static_cast<double>(logical.width) / PANGO_SCALE,
                static_cast<double>(logical.height) / PANGO_SCALE};
}

double TextLayout::baseline() const {
    return static_cast<double>(pango_layout_get_baseline(layout_.get())) / PANGO_SCALE;
}

std::vector<std::string> TextLayout::lineTexts() const {
    const std::string_view text = pango_layout_get_text(layout_.get());
    std::vector<std::string> lines;
    // Each line's start_index and length are byte offsets into the layout's own text, which still
    // holds the added zero-width spaces; those are removed afterwards.
    for (GSList* entry = pango_layout_get_lines_readonly(layout_.get()); entry; entry = entry->next) {
        const auto* line = static_cast<const PangoLayoutLine*>(entry->data);
        std::string shown(
            text.substr(static_cast<std::size_t>(line->start_index), static_cast<std::size_t>(line->length)));
        for (std::size_t found; (found = shown.find(zeroWidthSpace)) != std::string::npos;)
            shown.erase(found, zeroWidthSpace.size());
        // Drops the separators that wrapping left at a line's end and the line break itself:
        // "hello world" wrapped after the space gives "hello".
        while (!shown.empty() && isBreakingSpace(shown.back()))
            shown.pop_back();
        lines.push_back(std::move(shown));
    }
    return lines;
}

void TextLayout::show(cairo_t* cairoContext, double x, double y) const {
    cairo_move_to(cairoContext, x, y);
    // pango_cairo_show_layout draws with the layout's top-left corner at the current point, which
    // is why the move comes first.
    pango_cairo_show_layout(cairoContext, layout_.get());
}

}  // namespace platform
