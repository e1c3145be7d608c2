#include "core/KVImageUtility.h"

#include "platform/graphics/Device.h"

platform::Image KVImageUtility::resizeImage(const platform::Image& image, platform::Size bySize) {
    return image.resized(bySize, platform::Device::current().scale);
}
