/*
 * Declares interface orientations and a bit mask of them, with combined masks formed by OR-ing
 * single bits.
 */
#pragma once

namespace platform {

enum class InterfaceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Bits start at 1 << 1, so no bit stands for Unknown. LandscapeRight takes bit 3 and LandscapeLeft
// bit 4, the reverse of the enum's order.
enum InterfaceOrientationMask : unsigned {
    InterfaceOrientationMaskPortrait = 1 << 1,
    InterfaceOrientationMaskPortraitUpsideDown = 1 << 2,
    InterfaceOrientationMaskLandscapeRight = 1 << 3,
    InterfaceOrientationMaskLandscapeLeft = 1 << 4,
    InterfaceOrientationMaskLandscape =
        InterfaceOrientationMaskLandscapeLeft | InterfaceOrientationMaskLandscapeRight,
    InterfaceOrientationMaskAll = InterfaceOrientationMaskPortrait |
                                  InterfaceOrientationMaskPortraitUpsideDown |
                                  InterfaceOrientationMaskLandscape,
    InterfaceOrientationMaskAllButUpsideDown =
        InterfaceOrientationMaskPortrait | InterfaceOrientationMaskLandscape,
};

}  // namespace platform
