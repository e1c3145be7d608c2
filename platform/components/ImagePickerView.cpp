/*
 * Records the picker's source type. Each snapshot adds the accepted file types and the texts the
 * page shows around its file chooser.
 */
#include "platform/components/ImagePickerView.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Bundle.h"

namespace platform {

ImagePickerView::ImagePickerView(Rect frame, std::string sourceType)
    : View(frame), sourceType_(std::move(sourceType)) {}

void ImagePickerView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["sourceType"] = sourceType_;
    // The accepted file types, given as MIME types.
    node["accept"] = "image/png,image/jpeg";
    // The page draws the chooser and its refusals itself, in these words.
    node["texts"] = {
        {"chooser",
         LocalizedSystem(sourceType_ == "camera" ? "Take picture file\u2026" : "Choose picture file\u2026")},
        {"refusal", LocalizedSystem("This file cannot be used: %@.")},
        {"large", largePictureReason()},
        {"unreadable", LocalizedSystem("the file cannot be read")},
    };
}

// The same text the snapshot sends as the large-picture reason.
std::string ImagePickerView::largePictureReason() {
    return LocalizedSystem("the picture is larger than 20 MB");
}

std::string ImagePickerView::noPictureReason() {
    return LocalizedSystem("the file is no PNG or JPEG picture");
}

}  // namespace platform
