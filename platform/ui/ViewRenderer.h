#pragma once

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

namespace platform {

class ScrollView;
class View;

// Draws a view and its subviews as the page shows them (backgrounds, borders, texts, pictures,
// custom drawing) into a display list, or into a picture of the view's bounds.
class ViewRenderer {
public:
    // In the view's own coordinates; the view is laid out first.
    static void render(View& view, Canvas& canvas);
    static Image image(View& view, double scale);
    // An image context of contextSize points at scale with the view drawn at its origin, like the
    // platform's layer rendered into an image context. An opaque context starts black and keeps
    // no transparency. A context larger than a picture can be gets the largest scale that fits.
    static Image image(View& view, Size contextSize, double scale, bool opaque);
    // The whole content of a scroll view, also what is scrolled out of sight (every row of a
    // table): the view is given its content size and offset zero, drawn into an image context of
    // its content size, and given its frame and offset back.
    static Image contentImage(ScrollView& view, double scale, bool opaque);
};

}  // namespace platform
