#pragma once

#include <string>

#include "Geometry.h"

namespace platform {

enum class InterfaceIdiom { Phone, Pad };

// The device the program runs as: its idiom, screen in points and scale, system version and
// whether the screen reports force touch. Phone: 375 x 667 at scale 2, system "12.0".
class Device {
public:
    InterfaceIdiom idiom = InterfaceIdiom::Phone;
    Size screenSize{375, 667};
    double scale = 2;
    std::string systemVersion = "12.0";
    bool forceTouchAvailable = true;

    static Device phone();
    static Device tablet();

    static const Device& current();
    static void setCurrent(const Device& device);

    Rect screenBounds() const { return Rect{{0, 0}, screenSize}; }
    bool isTablet() const { return idiom == InterfaceIdiom::Pad; }
    // The first dot-separated number of the system version.
    int systemMajorVersion() const;
    // A random upper-case UUID text made once per installation (kept under Library).
    static std::string identifierForVendor();
};

}  // namespace platform
