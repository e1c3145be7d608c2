#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"

namespace platform {

// PNG files to and from bitmaps, with libpng.
class PngCodec {
public:
    static bool hasSignature(std::span<const std::uint8_t> data);
    // Any PNG colour type and depth; nullopt for damaged, truncated or oversized data.
    static std::optional<Bitmap> decode(std::span<const std::uint8_t> data);
    // The width and height in pixels of a PNG file, read from its header alone; nullopt for a
    // file that is no readable PNG.
    static std::optional<std::pair<int, int>> pixelSizeOfFile(const std::filesystem::path& path);
    static Data encode(const Bitmap& bitmap);
};

}  // namespace platform
