/*
 * Connects Bitmap and Image to cairo. Drawing renders into a bitmap it owns and hands it over as
 * an Image, while surfaceReading and drawImage let cairo read an Image's pixels in place. Both
 * wrap the pixels as an ARGB32 surface with stride width * 4, matching Bitmap's unpadded rows.
 */
#include "platform/graphics/CairoSupport.h"

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform::cairo {

// Members initialise in declaration order, so the zero-filled, transparent pixel vector exists
// before the surface is created on its buffer.
Drawing::Drawing(int pixelWidth, int pixelHeight, double scale)
    : bitmap{pixelWidth, pixelHeight,
             std::vector<std::uint32_t>(std::size_t(pixelWidth) * std::size_t(pixelHeight))},
      surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap.pixels.data()),
                                                  CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight,
                                                  pixelWidth * 4)),
      context(cairo_create(surface.get())),
      scale(scale) {
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a drawing surface");
    cairo_scale(context.get(), scale, scale);
}

Image Drawing::finish() {
    // The context and surface are released before the bitmap is moved, so cairo holds no reference
    // to the pixels once the Image owns them.
    context.reset();
    surface.reset();
    return Image(std::move(bitmap), scale);
}

Surface surfaceReading(const Image& image) {
    const Bitmap& bitmap = image.bitmap();
    // cairo only reads from a source surface; the image stays immutable.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.pixels.data()));
    return Surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width, bitmap.height,
                                                       bitmap.width * 4));
}

void drawImage(cairo_t* context, const Image& image, const Rect& rect) {
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    Surface source = surfaceReading(image);
    cairo_save(context);
    cairo_translate(context, rect.minX(), rect.minY());
    // Maps image pixels onto the rect, e.g. a 200 x 100 image into a 100 x 50 rect scales by 0.5
    // on each axis.
    cairo_scale(context, rect.width() / image.pixelWidth(), rect.height() / image.pixelHeight());
    cairo_set_source_surface(context, source.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(context);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // PAD repeats the edge pixels outward, so filtering at the border does not blend in
    // transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(context, 0, 0, image.pixelWidth(), image.pixelHeight());
    cairo_fill(context);
    cairo_restore(context);
}

}  // namespace platform::cairo
