#pragma once

#include "platform/ui/InterfaceOrientation.h"

namespace platform {

// The status bar of the key window.
class StatusBar {
public:
    // The way it stands: upright while the window is; on its side, landscape right when the
    // device is held landscape left, else landscape left.
    static InterfaceOrientation orientation();
};

}  // namespace platform
