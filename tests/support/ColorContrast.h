#pragma once

#include <algorithm>
#include <cmath>

#include "platform/graphics/Color.h"

// The relative luminance of a colour, as the contrast of two colours is measured for reading.
inline double luminance(const platform::Color& color) {
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.red) + 0.7152 * channel(color.green) + 0.0722 * channel(color.blue);
}

// The contrast ratio of two colours: 1 for equal ones, 21 for black on white.
inline double contrast(const platform::Color& first, const platform::Color& second) {
    const double lighter = std::max(luminance(first), luminance(second));
    const double darker = std::min(luminance(first), luminance(second));
    return (lighter + 0.05) / (darker + 0.05);
}
