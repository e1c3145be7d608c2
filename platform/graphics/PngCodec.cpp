#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

// Bitmap's layout as the simplified interface names it: alpha in the top byte of a native word.
constexpr png_uint_32 wordFormat =
    std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// Frees what libpng's simplified interface holds, on every way out.
class SimplifiedImage {
public:
    SimplifiedImage() {
        image_.version = PNG_IMAGE_VERSION;
        image_.format = wordFormat;
    }
    ~SimplifiedImage() { png_image_free(&image_); }
    SimplifiedImage(const SimplifiedImage&) = delete;
    SimplifiedImage& operator=(const SimplifiedImage&) = delete;

    png_image* operator->() { return &image_; }
    png_image* get() { return &image_; }

private:
    png_image image_{};
};

bool isOpaque(std::uint32_t pixel) {
    return pixel >> 24 == 0xff;
}

std::uint32_t premultipliedWord(std::uint32_t straight) {
    return Bitmap::premultiplied(
        static_cast<std::uint8_t>(straight >> 16), static_cast<std::uint8_t>(straight >> 8),
        static_cast<std::uint8_t>(straight), static_cast<std::uint8_t>(straight >> 24));
}

std::uint32_t straightWord(std::uint32_t premultiplied) {
    const auto [red, green, blue, alpha] = Bitmap::straight(premultiplied);
    return std::uint32_t{alpha} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

// The pixels without premultiplication; an opaque bitmap's own.
std::span<const std::uint32_t> straightPixels(const Bitmap& bitmap, std::vector<std::uint32_t>& converted) {
    if (std::ranges::all_of(bitmap.pixels, isOpaque))
        return bitmap.pixels;
    converted.reserve(bitmap.pixels.size());
    for (const std::uint32_t pixel : bitmap.pixels)
        converted.push_back(isOpaque(pixel) ? pixel : straightWord(pixel));
    return converted;
}

}  // namespace

bool PngCodec::hasSignature(std::span<const std::uint8_t> data) {
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

std::optional<Bitmap> PngCodec::decode(std::span<const std::uint8_t> data) {
    SimplifiedImage image;
    if (!png_image_begin_read_from_memory(image.get(), data.data(), data.size()))
        return std::nullopt;
    image->format = wordFormat;
    if (!Bitmap::acceptsSize(image->width, image->height))
        return std::nullopt;
    Bitmap bitmap{static_cast<int>(image->width), static_cast<int>(image->height),
                  std::vector<std::uint32_t>(std::size_t{image->width} * image->height)};
    if (!png_image_finish_read(image.get(), nullptr, bitmap.pixels.data(), 0, nullptr))
        return std::nullopt;
    for (std::uint32_t& pixel : bitmap.pixels)
        if (!isOpaque(pixel))
            pixel = premultipliedWord(pixel);
    return bitmap;
}

std::optional<std::pair<int, int>> PngCodec::pixelSizeOfFile(const std::filesystem::path& path) {
    SimplifiedImage image;
    if (!png_image_begin_read_from_file(image.get(), path.c_str()) ||
        !Bitmap::acceptsSize(image->width, image->height))
        return std::nullopt;
    return std::pair{static_cast<int>(image->width), static_cast<int>(image->height)};
}

Data PngCodec::encode(const Bitmap& bitmap) {
    std::vector<std::uint32_t> converted;
    const std::span<const std::uint32_t> pixels = straightPixels(bitmap, converted);

    SimplifiedImage image;
    image->width = static_cast<png_uint_32>(bitmap.width);
    image->height = static_cast<png_uint_32>(bitmap.height);
    // Pictures of screens compress as well without filtering and at a lower level, in a fraction
    // of the time.
    image->flags = PNG_IMAGE_FLAG_FAST;
    // Room for the largest result, so that the picture is compressed once; what it does not
    // need is never touched.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(*image.get());
    const auto png = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!png_image_write_to_memory(image.get(), png.get(), &size, 0, pixels.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image->message);
    return Data(png.get(), png.get() + size);
}

}  // namespace platform
