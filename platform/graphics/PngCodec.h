#pragma once

#include <optional>
#include <span>

#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"

namespace platform {

// PNG files to and from bitmaps, with libpng.
class PngCodec {
public:
    static bool hasSignature(std::span<const std::uint8_t> data);
    // Any PNG colour type and depth; nullopt for damaged, truncated or oversized data.
    static std::optional<Bitmap> decode(std::span<const std::uint8_t> data);
    static Data encode(const Bitmap& bitmap);
};

}  // namespace platform
