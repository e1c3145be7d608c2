#pragma once

#include "platform/graphics/Image.h"

namespace platform {

class SquareCropperViewController;

// What a cropper reports. The delegate closes the cropper.
class SquareCropperDelegate {
public:
    virtual ~SquareCropperDelegate() = default;
    virtual void squareCropperDidFinishCropping(SquareCropperViewController&, const Image& croppedImage) = 0;
    virtual void squareCropperDidCancel(SquareCropperViewController&) = 0;
};

}  // namespace platform
