#pragma once

#include <string>

namespace platform {

// An RGBA colour, each component 0..1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color white(double white, double alpha = 1) { return Color{white, white, white, alpha}; }
    static Color rgb(double red, double green, double blue, double alpha = 1) { return Color{red, green, blue, alpha}; }
    static Color clear() { return Color{0, 0, 0, 0}; }
    // The platform's named greys.
    static Color lightGray() { return white(2.0 / 3.0); }
    static Color gray() { return white(0.5); }
    static Color darkGray() { return white(1.0 / 3.0); }

    bool operator==(const Color&) const = default;

    // CSS form, e.g. "rgba(255,128,0,0.5)".
    std::string cssText() const;
};

}  // namespace platform
