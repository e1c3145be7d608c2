/*
 * Reports portrait unless the key window is wider than tall; in that case the device sensor picks
 * the landscape side.
 */
#include "platform/ui/StatusBar.h"

#include "platform/ui/DeviceOrientationSensor.h"
#include "platform/ui/Window.h"

namespace platform {

InterfaceOrientation StatusBar::orientation() {
    const auto window = Window::keyWindow();
    if (!window || window->bounds().width() <= window->bounds().height()) {
        return InterfaceOrientation::Portrait;
    }
    // The sides are mirrored: any sensor reading besides landscape left, portrait included, gives
    // landscape left.
    return DeviceOrientationSensor::orientation() == DeviceOrientation::LandscapeLeft
               ? InterfaceOrientation::LandscapeRight
               : InterfaceOrientation::LandscapeLeft;
}

}  // namespace platform
