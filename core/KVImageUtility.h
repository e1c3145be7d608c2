#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

// Picture helpers shared by the screens and the data fixes.
class KVImageUtility {
public:
    // The whole picture stretched into size points at the main screen's scale.
    static platform::Image resizeImage(const platform::Image& image, platform::Size bySize);
};
