#pragma once

#include <string>

#include "platform/ui/View.h"

namespace platform {

// The "ImagePicker" node of the tree: the page offers a file chooser for pictures in its place
// and hands the chosen file to ImagePickerController::pickedFile.
class ImagePickerView : public View {
public:
    ImagePickerView(Rect frame, std::string sourceType);
    std::string typeName() const override { return "ImagePicker"; }

    const std::string& sourceType() const { return sourceType_; }
    void snapshot(nlohmann::json& node) override;

    // Why a picked file is refused, in the interface language.
    static std::string largePictureReason();
    static std::string noPictureReason();

private:
    std::string sourceType_;
};

}  // namespace platform
