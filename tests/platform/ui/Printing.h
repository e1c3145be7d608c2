/*
 * Gives Rect and Point PrintTo overloads in their own namespace. gtest finds them by
 * argument-dependent lookup and prints (x, y, width, height) and (x, y) when an assertion fails.
 */
#pragma once

#include <ostream>

#include "platform/graphics/Geometry.h"

// Readable geometry in failure messages.
namespace platform {

inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.minX() << ", " << rect.minY() << ", " << rect.width() << ", " << rect.height() << ")";
}

inline void PrintTo(const Point& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

}  // namespace platform
