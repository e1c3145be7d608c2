/*
 * Side margins: inset moves a rectangle's origin by left and top, and shrinks its width by left
 * plus right and its height by top plus bottom.
 */
#pragma once

#include "platform/graphics/Geometry.h"

namespace platform {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    Rect inset(const Rect& rect) const {
        return Rect::make(rect.minX() + left, rect.minY() + top, rect.width() - left - right,
                          rect.height() - top - bottom);
    }
    bool operator==(const EdgeInsets&) const = default;
};

}  // namespace platform
