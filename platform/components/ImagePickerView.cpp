#include "platform/components/ImagePickerView.h"

#include <nlohmann/json.hpp>

namespace platform {

ImagePickerView::ImagePickerView(Rect frame, std::string sourceType)
    : View(frame), sourceType_(std::move(sourceType)) {}

void ImagePickerView::snapshot(nlohmann::json& node) {
    View::snapshot(node);
    node["sourceType"] = sourceType_;
    node["accept"] = "image/png,image/jpeg";
}

}  // namespace platform
