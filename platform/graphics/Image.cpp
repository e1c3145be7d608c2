/*
 * Implements Image over a shared, immutable Storage that holds the bitmap and a lazily computed
 * hash. Copies share pixels, and every transformation builds a new Bitmap and a new Image.
 * Pictures come in through decode, which picks the PNG or JPEG codec by signature, or through
 * contentsOfFile and named, which read files and take the scale from an "@2x" or "@3x" suffix.
 * named also keeps decoded pictures in one process-wide least-recently-used cache bounded by
 * bytes. resized and overlay draw through cairo; the other transformations work on the pixel words
 * directly.
 */
#include "platform/graphics/Image.h"

#include <cmath>
#include <mutex>
#include <stdexcept>

#include "platform/foundation/ContainedFile.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/LeastRecentlyUsedCache.h"
#include "platform/graphics/CairoSupport.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace platform {

// hash and hashOnce are mutable because storage_ points to a const Storage. With call_once, the
// first hash() call from any thread computes the value while concurrent callers wait.
struct Image::Storage {
    Bitmap bitmap;
    mutable std::once_flag hashOnce;
    mutable std::string hash;
};

namespace {

// A pixel coordinate in points limited to 0...limit; NaN counts as 0.
int pixelEdge(double points, double scale, int limit) {
    // With scale 2 and limit 100: 10.3 points gives round(20.6) = 21, −3 points gives 0, and 70
    // points gives 100.
    double pixels = std::round(points * scale);
    if (!(pixels > 0))
        return 0;
    return pixels >= limit ? limit : static_cast<int>(pixels);
}

// The negated test also turns NaN into 0. Values above 1 are clamped, and 0.5 gives lround(127.5)
// = 128.
std::uint8_t byteOf(double component) {
    if (!(component > 0))
        return 0;
    return static_cast<std::uint8_t>(std::lround(std::min(component, 1.0) * 255));
}

std::uint32_t pixelOf(Color color) {
    return Bitmap::premultiplied(byteOf(color.red), byteOf(color.green), byteOf(color.blue),
                                 byteOf(color.alpha));
}

std::string hexOfPixels(const Bitmap& bitmap) {
    // FNV-1a over the size and the pixel words.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto mix = [&hash](std::uint64_t word) { hash = (hash ^ word) * 0x100000001b3ULL; };
    // Mixing width and height in first keeps a 2×3 and a 3×2 bitmap with the same pixel words from
    // hashing alike.
    mix(static_cast<std::uint64_t>(bitmap.width) << 32 | static_cast<std::uint32_t>(bitmap.height));
    for (std::uint32_t pixel : bitmap.pixels)
        mix(pixel);
    static constexpr char digits[] = "0123456789abcdef";
    // Digits are written from the last position, four bits at a time, so the text is always 16
    // characters, zero-padded.
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        text[static_cast<std::size_t>(i)] = digits[hash & 0xf];
    return text;
}

double scaleOfFileName(const std::filesystem::path& path) {
    std::string stem = path.stem().string();
    for (int scale : {2, 3})
        if (stem.ends_with("@" + std::to_string(scale) + "x"))
            return scale;
    return 1;
}

// The picture of the file name + suffix in the folder, once it has been read.
std::optional<Image> cachedPicture(const std::filesystem::path& folder, const std::string& name,
                                   const std::string& suffix) {
    // Being a function-local static, this one cache is shared by every named call and built on
    // first use. Its capacity counts byteCount bytes, not entries.
    static LeastRecentlyUsedCache<std::string, Image> loaded(Image::namedByteCapacity);
    // The key is the joined path, so name "a.png" with an empty suffix and name "a" with ".png"
    // share one entry.
    const std::string key = (folder / (name + suffix)).string();
    if (auto found = loaded.find(key))
        return found;
    const auto file = ContainedFile::regularFileIn(folder, name, suffix);
    std::optional<Image> image = file ? Image::contentsOfFile(*file) : std::nullopt;
    // Only successes are cached, so a missing or unreadable file is looked up again on every call.
    if (image)
        loaded.insert(key, *image, image->byteCount());
    return image;
}

}  // namespace

// The pixel count is compared in size_t, so large dimensions are not multiplied as int. The
// Storage is built non-const so the bitmap can be moved in before it is shared as const.
Image::Image(Bitmap bitmap, double scale) : scale_(scale) {
    if (bitmap.width < 1 || bitmap.height < 1 ||
        bitmap.pixels.size() !=
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height))
        throw std::invalid_argument("an image needs width x height pixels, at least one");
    if (!(scale > 0) || !std::isfinite(scale))
        throw std::invalid_argument("an image needs a positive scale");
    auto storage = std::make_shared<Storage>();
    storage->bitmap = std::move(bitmap);
    storage_ = std::move(storage);
}

// Data that has neither signature returns nullopt without calling a codec. A decoded bitmap still
// goes through the constructor, so a scale that is not positive and finite throws rather than
// returning nullopt.
std::optional<Image> Image::decode(const Data& data, double scale) {
    std::optional<Bitmap> bitmap;
    if (PngCodec::hasSignature(data))
        bitmap = PngCodec::decode(data);
    else if (JpegCodec::hasSignature(data))
        bitmap = JpegCodec::decode(data);
    if (!bitmap)
        return std::nullopt;
    return Image(std::move(*bitmap), scale);
}

std::optional<Image> Image::contentsOfFile(const std::filesystem::path& path) {
    std::optional<Data> data = FileContents::read(path);
    if (!data)
        return std::nullopt;
    return decode(*data, scaleOfFileName(path));
}

std::optional<std::pair<Size, double>> Image::sizeAndScaleOfFile(const std::filesystem::path& path) {
    const auto pixels = PngCodec::pixelSizeOfFile(path);
    if (!pixels)
        return std::nullopt;
    const double scale = scaleOfFileName(path);
    return std::pair{Size{pixels->first / scale, pixels->second / scale}, scale};
}

std::optional<Image> Image::named(const std::string& name) {
    if (!ContainedFile::isPlainName(name))
        return std::nullopt;
    std::filesystem::path folder = FileLocations::resourcesDirectory() / "images";
    if (std::filesystem::path(name).has_extension())
        return cachedPicture(folder, name, "");
    // The device scale is rounded: 2.6 tries "@3x.png" first, while 1.4 or below tries only the
    // plain ".png".
    long screenScale = std::lround(Device::current().scale);
    if (screenScale > 1)
        if (auto image = cachedPicture(folder, name, "@" + std::to_string(screenScale) + "x.png"))
            return image;
    return cachedPicture(folder, name, ".png");
}

Image Image::filled(Color color, Size size, double scale) {
    // If pixelsFor gives less than 1 pixel in either direction, the constructor throws.
    Bitmap bitmap{Bitmap::pixelsFor(size.width, scale), Bitmap::pixelsFor(size.height, scale), {}};
    bitmap.pixels.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height, pixelOf(color));
    return Image(std::move(bitmap), scale);
}

Size Image::size() const {
    // A 60×40 pixel image at scale 2 is 30×20 points.
    return Size{pixelWidth() / scale_, pixelHeight() / scale_};
}

const Bitmap& Image::bitmap() const {
    return storage_->bitmap;
}

std::size_t Image::byteCount() const {
    return bitmap().pixels.size() * sizeof(std::uint32_t);
}

// Pixels are stored row by row, so the index is y × width + x; the bounds test comes first so that
// no index falls outside the vector.
Color Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return Color::clear();
    auto [red, green, blue, alpha] =
        Bitmap::straight(bitmap().pixels[static_cast<std::size_t>(y) * pixelWidth() + x]);
    return Color{red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

const std::string& Image::hash() const {
    // The hash lives in the shared Storage, so all copies of one picture compute it at most once
    // between them.
    std::call_once(storage_->hashOnce, [this] { storage_->hash = hexOfPixels(bitmap()); });
    return storage_->hash;
}

Data Image::pngData() const {
    return PngCodec::encode(bitmap());
}

Data Image::jpegData(double quality) const {
    return JpegCodec::encode(bitmap(), quality);
}

Image Image::resized(Size size, double scale) const {
    int width = Bitmap::pixelsFor(size.width, scale);
    int height = Bitmap::pixelsFor(size.height, scale);
    cairo::Drawing drawing(width, height, scale);
    // The target rect is derived back from the rounded pixel counts, so the picture covers the
    // whole canvas even when size × scale is not a whole number.
    cairo::drawImage(drawing.context.get(), *this, Rect::make(0, 0, width / scale, height / scale));
    return drawing.finish();
}

Image Image::overlay(const Image& top) const {
    return overlay(top, Rect{{0, 0}, size()});
}

Image Image::overlay(const Image& top, const Rect& rect) const {
    // The canvas takes this picture's pixel size and scale. This picture fills it first and top is
    // drawn after, so this picture shows through top's transparent parts.
    cairo::Drawing drawing(pixelWidth(), pixelHeight(), scale_);
    cairo::drawImage(drawing.context.get(), *this, Rect{{0, 0}, size()});
    cairo::drawImage(drawing.context.get(), top, rect);
    return drawing.finish();
}

Image Image::tinted(Color color) const {
    Bitmap tinted{pixelWidth(), pixelHeight(), {}};
    tinted.pixels.reserve(bitmap().pixels.size());
    std::uint32_t colorAlpha = byteOf(color.alpha);
    for (std::uint32_t pixel : bitmap().pixels) {
        // The pixel's alpha byte is multiplied by the colour's, then divided by 255 with rounding:
        // alpha 200 and colour alpha 128 give (25600 + 127) / 255 = 100. The source colour is
        // dropped.
        auto alpha = static_cast<std::uint8_t>(((pixel >> 24) * colorAlpha + 127) / 255);
        tinted.pixels.push_back(
            Bitmap::premultiplied(byteOf(color.red), byteOf(color.green), byteOf(color.blue), alpha));
    }
    return Image(std::move(tinted), scale_);
}

std::optional<Image> Image::cropped(const Rect& rect) const {
    // Each edge is rounded and clamped on its own, so only the overlap is kept. At scale 1 on a
    // picture 100 pixels wide, x from −20 to 30 gives columns 0 to 30.
    int left = pixelEdge(rect.minX(), scale_, pixelWidth());
    int top = pixelEdge(rect.minY(), scale_, pixelHeight());
    int right = pixelEdge(rect.maxX(), scale_, pixelWidth());
    int bottom = pixelEdge(rect.maxY(), scale_, pixelHeight());
    // A rect wholly outside, or one whose edges round to the same pixel, returns nullopt here
    // instead of reaching the constructor with zero pixels.
    if (right <= left || bottom <= top)
        return std::nullopt;
    Bitmap part{right - left, bottom - top, {}};
    part.pixels.reserve(static_cast<std::size_t>(part.width) * part.height);
    for (int y = top; y < bottom; ++y) {
        // Copies the columns [left, right) of each row in turn.
        auto row = bitmap().pixels.begin() + static_cast<std::ptrdiff_t>(y) * pixelWidth();
        part.pixels.insert(part.pixels.end(), row + left, row + right);
    }
    return Image(std::move(part), scale_);
}

}  // namespace platform
