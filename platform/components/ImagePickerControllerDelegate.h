#pragma once

#include <optional>

#include "platform/graphics/Image.h"

namespace platform {

class ImagePickerController;

// What an image picker reports. The delegate closes the picker.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The user chose a picture; nullopt when the chosen file holds no readable picture.
    virtual void imagePickerControllerDidFinishPickingImage(ImagePickerController&,
                                                            std::optional<Image> image) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController&) = 0;
};

}  // namespace platform
