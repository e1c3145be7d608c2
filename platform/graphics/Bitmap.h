#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

// Pixels in cairo's ARGB32 layout: one native-endian 32-bit word per pixel with alpha in the top
// byte and the colour premultiplied by alpha, rows top to bottom without padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Decoders refuse larger pictures, so that a forged header cannot demand gigabytes.
    static constexpr long long maximumSide = 32767;
    static constexpr long long maximumPixelCount = 1LL << 26;

    static bool acceptsSize(long long width, long long height) {
        return width > 0 && height > 0 && width <= maximumSide && height <= maximumSide &&
               width * height <= maximumPixelCount;
    }

    // Pixels for a length in points: rounded, at least one, at most maximumSide.
    static int pixelsFor(double points, double scale) {
        double pixels = std::round(points * scale);
        if (!(pixels >= 1))
            return 1;
        return static_cast<int>(std::min<double>(pixels, maximumSide));
    }

    static std::uint32_t premultiplied(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                       std::uint8_t alpha) {
        auto scaled = [alpha](std::uint32_t component) { return (component * alpha + 127) / 255; };
        return std::uint32_t{alpha} << 24 | scaled(red) << 16 | scaled(green) << 8 | scaled(blue);
    }

    // Red, green, blue and alpha without premultiplication.
    static std::array<std::uint8_t, 4> straight(std::uint32_t pixel) {
        std::uint32_t alpha = pixel >> 24;
        auto unscaled = [alpha](std::uint32_t component) {
            return static_cast<std::uint8_t>(
                alpha == 0 ? 0 : std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha));
        };
        return {unscaled(pixel >> 16 & 0xff), unscaled(pixel >> 8 & 0xff), unscaled(pixel & 0xff),
                static_cast<std::uint8_t>(alpha)};
    }
};

}  // namespace platform
