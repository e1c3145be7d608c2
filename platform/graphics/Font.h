#pragma once

#include <string>

namespace platform {

// A font by family name and size in points (e.g. "HelveticaNeue-Light", 17).
struct Font {
    std::string name = "HelveticaNeue";
    double pointSize = 17;

    bool operator==(const Font&) const = default;

    // Every line of text is this many times the font's size high, wherever it is laid out: in
    // the program's measurements and pictures and on the page.
    static constexpr double lineHeightFactor = 1.2;
    double lineHeight() const { return pointSize * lineHeightFactor; }

    // The face that draws the name on this system: the Helvetica family is drawn with the
    // metric-compatible Liberation Sans; the style after the '-' gives weight and slant.
    std::string family() const;
    // CSS weight: 400 regular, 300 light, 500 medium, 700 bold, ...
    int weight() const;
    bool italic() const;
    // The CSS font shorthand, e.g. "300 17px \"Liberation Sans\"".
    std::string cssText() const;
};

}  // namespace platform
