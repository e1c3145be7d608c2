/*
 * Shared test helpers. pictureOf builds an Image from a colour chosen for each pixel, and
 * colorsNear compares two colours channel by channel within a tolerance, reporting both as rgba on
 * failure.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/graphics/Image.h"

namespace platform::testing {

inline Image pictureOf(int width, int height, const std::function<Color(int x, int y)>& colorAt,
                       double scale = 1) {
    // Each component from 0 to 1 is rounded to the nearest byte, so 0.5 becomes 128.
    auto byte = [](double component) { return static_cast<std::uint8_t>(std::lround(component * 255)); };
    Bitmap bitmap{width, height, {}};
    // Pixels are pushed row after row, top row first, each stored premultiplied.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color color = colorAt(x, y);
            bitmap.pixels.push_back(Bitmap::premultiplied(byte(color.red), byte(color.green),
                                                          byte(color.blue), byte(color.alpha)));
        }
    // With the default scale of 1, the size in points equals the size in pixels.
    return Image(std::move(bitmap), scale);
}

inline ::testing::AssertionResult colorsNear(const Color& actual, const Color& expected, double tolerance) {
    // The bound is inclusive, and alpha is held to the same tolerance as the colour channels.
    if (std::abs(actual.red - expected.red) <= tolerance &&
        std::abs(actual.green - expected.green) <= tolerance &&
        std::abs(actual.blue - expected.blue) <= tolerance &&
        std::abs(actual.alpha - expected.alpha) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rgba(" << actual.red << ", " << actual.green << ", " << actual.blue << ", " << actual.alpha
           << ") is not within " << tolerance << " of rgba(" << expected.red << ", " << expected.green << ", "
           << expected.blue << ", " << expected.alpha << ")";
}

}  // namespace platform::testing
