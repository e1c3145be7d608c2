#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

namespace platform {

// Replays a Canvas's display list with cairo, with the semantics Canvas.h gives, into a picture.
class Rasterizer {
public:
    // A transparent picture of size points at scale with the list drawn on it.
    static Image render(const Canvas& canvas, Size size, double scale);
};

}  // namespace platform
