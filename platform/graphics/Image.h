#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// An immutable picture: a bitmap and the scale that relates its pixels to points (pixel size =
// size in points x scale). Copies share the pixels.
class Image {
public:
    // The bitmap must hold width x height pixels, at least one; the scale must be positive.
    explicit Image(Bitmap bitmap, double scale = 1);

    // PNG or JPEG data; nullopt when the data is no readable picture.
    static std::optional<Image> decode(const Data& data, double scale = 1);
    // A file named "...@2x.png" or "...@3x.png" gets that scale, others scale 1; nullopt for
    // anything but a regular file holding a readable picture.
    static std::optional<Image> contentsOfFile(const std::filesystem::path& path);
    // The size in points and the scale that contentsOfFile would give a PNG file, from the file's
    // header alone; nullopt for a file that is no readable PNG.
    static std::optional<std::pair<Size, double>> sizeAndScaleOfFile(const std::filesystem::path& path);
    // The bytes of decoded pixels that named keeps for its next calls: 32 MiB, about a hundred
    // exercise pictures, so that bundled pictures take a small share of the 300 MB the program
    // stays under however long it runs (all of them would take 1.3 GB).
    static constexpr std::size_t namedByteCapacity = std::size_t{32} << 20;

    // resources/images/<name>.png, preferring "<name>@<screen scale>x.png"; a name with an
    // extension is taken as the file name. Names come from rows of the database too: only a
    // regular file inside that folder is read (ContainedFile). The most recently used pictures
    // are kept for the next call, within namedByteCapacity; a picture that leaves stays whole in
    // the copies held.
    static std::optional<Image> named(const std::string& name);
    static Image filled(Color color, Size size, double scale = 1);

    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const { return bitmap().width; }
    int pixelHeight() const { return bitmap().height; }
    const Bitmap& bitmap() const;
    // The bytes its decoded pixels take.
    std::size_t byteCount() const;
    // The colour of one pixel, not premultiplied; clear outside the picture.
    Color pixelAt(int x, int y) const;
    // Hex text identifying the pixels, so that a host can serve the picture under it.
    const std::string& hash() const;

    Data pngData() const;
    // quality 0..1 (0.5 is libjpeg quality 50).
    Data jpegData(double quality) const;

    // The whole picture stretched into size points at scale, proportions not kept.
    Image resized(Size size, double scale) const;
    // This picture with top drawn over it, stretched to this picture's size.
    Image overlay(const Image& top) const;
    // This picture with top drawn over it, stretched into rect (points).
    Image overlay(const Image& top, const Rect& rect) const;
    // The picture as a template: every pixel keeps its alpha (times the colour's) and takes the
    // colour.
    Image tinted(Color color) const;
    // The part of the picture inside rect (points), at the same scale; nullopt when rect misses
    // the picture.
    std::optional<Image> cropped(const Rect& rect) const;

private:
    struct Storage;
    std::shared_ptr<const Storage> storage_;
    double scale_;
};

}  // namespace platform
