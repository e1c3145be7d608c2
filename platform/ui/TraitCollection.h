/*
 * Describes interface traits and builds them from the current device profile.
 */
#pragma once

#include <string>

#include "platform/graphics/Device.h"

namespace platform {

enum class ForceTouchCapability { Unknown, Unavailable, Available };
enum class UserInterfaceSizeClass { Unspecified, Compact, Regular };

// The traits a controller's interface sees, taken from the device profile.
struct TraitCollection {
    InterfaceIdiom userInterfaceIdiom = InterfaceIdiom::Phone;
    ForceTouchCapability forceTouchCapability = ForceTouchCapability::Unknown;
    UserInterfaceSizeClass horizontalSizeClass = UserInterfaceSizeClass::Compact;
    UserInterfaceSizeClass verticalSizeClass = UserInterfaceSizeClass::Regular;
    // These defaults apply only to a collection built directly, not to one built through
    // current().
    double displayScale = 2;
    std::string systemVersion;

    // A pad gets a regular horizontal size class and anything else a compact one. The vertical
    // class is always regular. Force touch comes out only as Available or Unavailable here, never
    // as Unknown.
    static TraitCollection current() {
        const Device& device = Device::current();
        bool pad = device.idiom == InterfaceIdiom::Pad;
        return TraitCollection{
            device.idiom,
            device.forceTouchAvailable ? ForceTouchCapability::Available : ForceTouchCapability::Unavailable,
            pad ? UserInterfaceSizeClass::Regular : UserInterfaceSizeClass::Compact,
            UserInterfaceSizeClass::Regular,
            device.scale,
            device.systemVersion};
    }
};

}  // namespace platform
