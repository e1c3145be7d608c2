#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform {

// How values appear in the view tree's JSON.
class SnapshotFormat {
public:
    static nlohmann::json rect(const Rect& rect);
    static nlohmann::json point(const Point& point);
    static nlohmann::json size(const Size& size);
    // CSS form, e.g. "rgba(255,128,0,0.5)".
    static std::string color(const Color& color);
    static nlohmann::json font(const Font& font);
    // {"src": "/api/image/<hash>", "size": [w, h]}; the picture is kept for the host.
    static nlohmann::json image(const Image& image);
};

}  // namespace platform
