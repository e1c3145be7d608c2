#pragma once

#include <cairo.h>

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform::cairo {

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
struct PatternRelease {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

// A transparent surface of the given size in pixels, drawing into the bitmap, and a context on it
// whose user space is in points (scaled by scale).
struct Drawing {
    Bitmap bitmap;
    Surface surface;
    Context context;
    double scale;

    Drawing(int pixelWidth, int pixelHeight, double scale);
    // Ends the drawing: the picture drawn, with the bitmap's pixels.
    Image finish();
};

// A surface that reads the image's pixels in place; it must not outlive the image.
Surface surfaceReading(const Image& image);

// Draws the whole image stretched into rect (user space), with a smoothing filter and without
// soft edges.
void drawImage(cairo_t* context, const Image& image, const Rect& rect);

}  // namespace platform::cairo
