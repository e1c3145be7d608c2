#pragma once

#include "platform/graphics/Image.h"

// Drawing one picture over another (an extension of the platform's image).
class Overlay {
public:
    // A transparent picture of the overlay's size at the screen's scale: the receiver at the
    // origin at its own size, the overlay stretched over the receiver's rectangle.
    static platform::Image overlayWith(const platform::Image& receiver, const platform::Image& overlay);
};
