#pragma once

#include <optional>
#include <span>

#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"

namespace platform {

// JPEG files to and from bitmaps, with libjpeg.
class JpegCodec {
public:
    static bool hasSignature(std::span<const std::uint8_t> data);
    // Greyscale and colour JPEGs; nullopt for damaged, truncated or oversized data.
    static std::optional<Bitmap> decode(std::span<const std::uint8_t> data);
    // Quality 0..1 as the platform gives it (0.5 is libjpeg quality 50). JPEG has no alpha, so
    // transparent parts come out as if drawn over black.
    static Data encode(const Bitmap& bitmap, double quality);
};

}  // namespace platform
