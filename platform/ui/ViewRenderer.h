#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

namespace platform {

class View;

// Draws a view and its subviews as the page shows them (backgrounds, borders, texts, pictures,
// custom drawing) into a display list, or into a picture of the view's bounds.
class ViewRenderer {
public:
    // In the view's own coordinates; the view is laid out first.
    static void render(View& view, Canvas& canvas);
    static Image image(View& view, double scale);
};

}  // namespace platform
