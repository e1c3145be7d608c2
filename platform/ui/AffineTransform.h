/*
 * A view transform stored as separate scale, rotation and translation values rather than as a
 * matrix.
 */
#pragma once

#include <cmath>

namespace platform {

// A view's transform: scale, then rotation (radians), then translation.
struct AffineTransform {
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;
    double translateX = 0;
    double translateY = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, sy, 0, 0, 0}; }
    static AffineTransform translate(double tx, double ty) { return {1, 1, 0, tx, ty}; }
    // An exact memberwise comparison with the defaults, so a rotation of 1e-12 is not the
    // identity.
    bool isIdentity() const { return *this == AffineTransform{}; }
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace platform
