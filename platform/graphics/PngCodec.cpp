#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <stdexcept>

namespace platform {

namespace {

// Frees what libpng's simplified interface holds, on every way out.
class SimplifiedImage {
public:
    SimplifiedImage() {
        image_.version = PNG_IMAGE_VERSION;
        image_.format = PNG_FORMAT_RGBA;
    }
    ~SimplifiedImage() { png_image_free(&image_); }
    SimplifiedImage(const SimplifiedImage&) = delete;
    SimplifiedImage& operator=(const SimplifiedImage&) = delete;

    png_image* operator->() { return &image_; }
    png_image* get() { return &image_; }

private:
    png_image image_{};
};

}  // namespace

bool PngCodec::hasSignature(std::span<const std::uint8_t> data) {
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

std::optional<Bitmap> PngCodec::decode(std::span<const std::uint8_t> data) {
    SimplifiedImage image;
    if (!png_image_begin_read_from_memory(image.get(), data.data(), data.size()))
        return std::nullopt;
    image->format = PNG_FORMAT_RGBA;
    if (!Bitmap::acceptsSize(image->width, image->height))
        return std::nullopt;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(*image.get()));
    if (!png_image_finish_read(image.get(), nullptr, rgba.data(), 0, nullptr))
        return std::nullopt;

    Bitmap bitmap{static_cast<int>(image->width), static_cast<int>(image->height), {}};
    bitmap.pixels.reserve(rgba.size() / 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        bitmap.pixels.push_back(Bitmap::premultiplied(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]));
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
    std::vector<std::uint8_t> rgba;
    rgba.reserve(bitmap.pixels.size() * 4);
    for (std::uint32_t pixel : bitmap.pixels) {
        if (pixel >> 24 == 0xff) {
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                                     static_cast<std::uint8_t>(pixel), 0xff});
            continue;
        }
        auto components = Bitmap::straight(pixel);
        rgba.insert(rgba.end(), components.begin(), components.end());
    }

    SimplifiedImage image;
    image->width = static_cast<png_uint_32>(bitmap.width);
    image->height = static_cast<png_uint_32>(bitmap.height);
    // Room for the largest result, so that the picture is compressed once.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(*image.get());
    Data png(size);
    if (!png_image_write_to_memory(image.get(), png.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG encoding failed: ") + image->message);
    png.resize(size);
    return png;
}

}  // namespace platform
