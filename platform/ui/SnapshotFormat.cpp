/*
 * Converts geometry, colours, fonts and pictures into the JSON shapes the view tree snapshot uses.
 * Rects become [x, y, width, height], points and sizes become two-number arrays, and colours and
 * fonts go through their CSS text.
 */
#include "platform/ui/SnapshotFormat.h"

#include <nlohmann/json.hpp>

#include "platform/ui/SnapshotImages.h"

namespace platform {

nlohmann::json SnapshotFormat::rect(const Rect& rect) {
    return nlohmann::json::array({rect.minX(), rect.minY(), rect.width(), rect.height()});
}

nlohmann::json SnapshotFormat::point(const Point& point) {
    return nlohmann::json::array({point.x, point.y});
}

nlohmann::json SnapshotFormat::size(const Size& size) {
    return nlohmann::json::array({size.width, size.height});
}

std::string SnapshotFormat::color(const Color& color) {
    return color.cssText();
}

nlohmann::json SnapshotFormat::font(const Font& font) {
    return {{"name", font.name},
            {"size", font.pointSize},
            {"css", font.cssText()},
            {"lineHeight", font.lineHeight()}};
}

nlohmann::json SnapshotFormat::image(const Image& image) {
    // Building the reference also stores the picture in SnapshotImages, so writing a snapshot
    // fills the image store.
    return {{"src", SnapshotImages::reference(image)}, {"size", size(image.size())}};
}

}  // namespace platform
