/*
 * Composites two images on a clear canvas sized to the overlay, at the device scale: the receiver
 * first, then the overlay, both in the receiver's rectangle.
 */
#include "core/Overlay.h"

#include "platform/graphics/Device.h"

platform::Image Overlay::overlayWith(const platform::Image& receiver, const platform::Image& overlay) {
    const double scale = platform::Device::current().scale;
    const platform::Rect receiverRect{{0, 0}, receiver.size()};
    return platform::Image::filled(platform::Color::clear(), overlay.size(), scale)
        .overlay(receiver, receiverRect)
        .overlay(overlay, receiverRect);
}
