#include "platform/ui/SnapshotFormat.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace platform {

namespace {

int channel(double value) { return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

nlohmann::json SnapshotFormat::rect(const Rect& rect) {
    return nlohmann::json::array({rect.minX(), rect.minY(), rect.width(), rect.height()});
}

nlohmann::json SnapshotFormat::point(const Point& point) { return nlohmann::json::array({point.x, point.y}); }

nlohmann::json SnapshotFormat::size(const Size& size) { return nlohmann::json::array({size.width, size.height}); }

std::string SnapshotFormat::color(const Color& color) {
    std::ostringstream text;
    text << "rgba(" << channel(color.red) << ',' << channel(color.green) << ',' << channel(color.blue) << ','
         << std::clamp(color.alpha, 0.0, 1.0) << ')';
    return text.str();
}

nlohmann::json SnapshotFormat::font(const Font& font) { return {{"name", font.name}, {"size", font.pointSize}}; }

}  // namespace platform
