/*
 * Derives how a Font is drawn from its name alone. The part before the first '-' picks one of
 * three Liberation faces. The lowercased part after it is searched for weight and slant words.
 * cssText joins these with the point size into a CSS font shorthand. Every method rereads name, so
 * nothing is cached and a changed name shows on the next call.
 */
#include "platform/graphics/Font.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <locale>
#include <sstream>
#include <utility>

namespace platform {

namespace {

// Each byte goes through unsigned char because passing a negative char value to std::tolower is
// undefined behaviour.
std::string lowercase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// With no dash, find gives npos and substr takes the whole name; "HelveticaNeue-Light" gives
// "HelveticaNeue".
std::string familyPart(const std::string& name) {
    return name.substr(0, name.find('-'));
}

// "HelveticaNeue-BoldItalic" gives "bolditalic"; a name without '-' gives an empty style.
std::string stylePart(const std::string& name) {
    auto dash = name.find('-');
    return dash == std::string::npos ? std::string() : lowercase(name.substr(dash + 1));
}

}  // namespace

// Matching is by prefix, so "CourierNew" and "TimesNewRoman" match as well. Any other name falls
// through to Liberation Sans.
std::string Font::family() const {
    std::string family = familyPart(name);
    if (family.starts_with("Courier") || family.starts_with("Menlo"))
        return "Liberation Mono";
    if (family.starts_with("Times") || family.starts_with("Georgia"))
        return "Liberation Serif";
    return "Liberation Sans";
}

int Font::weight() const {
    // Longer names first: "ultralight" also contains "light", "semibold" contains "bold".
    static constexpr std::array<std::pair<const char*, int>, 9> weights{{{"ultralight", 200},
                                                                         {"thin", 100},
                                                                         {"light", 300},
                                                                         {"medium", 500},
                                                                         {"semibold", 600},
                                                                         {"demibold", 600},
                                                                         {"bold", 700},
                                                                         {"heavy", 800},
                                                                         {"black", 900}}};
    std::string style = stylePart(name);
    // The first word found wins. "ultralightitalic" stops at "ultralight" and gives 200;
    // "extrabold" finds "bold" and gives 700.
    for (const auto& [word, weight] : weights)
        if (style.find(word) != std::string::npos)
            return weight;
    // No style, or none of the listed words, means regular weight: "HelveticaNeue" gives 400.
    return 400;
}

bool Font::italic() const {
    std::string style = stylePart(name);
    return style.find("italic") != std::string::npos || style.find("oblique") != std::string::npos;
}

std::string Font::cssText() const {
    std::ostringstream text;
    // The classic locale keeps a '.' decimal point and no digit grouping whatever the global
    // locale is. For example, "HelveticaNeue-LightItalic" at 17 gives: italic 300 17px "Liberation
    // Sans".
    text.imbue(std::locale::classic());
    if (italic())
        text << "italic ";
    text << weight() << ' ' << pointSize << "px \"" << family() << '"';
    return text.str();
}

}  // namespace platform
