/*
 * Keeps the device orientation and a count of notification requests in file-level state that every
 * caller shares, and changes both only on the main thread. Setting a new orientation asks the key
 * window to rotate and then posts the change notification, but only while the count is above zero;
 * setting the current orientation again does nothing.
 */
#include "platform/ui/DeviceOrientationSensor.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

DeviceOrientation currentOrientation = DeviceOrientation::Portrait;
int generatingCount = 0;

}  // namespace

DeviceOrientation DeviceOrientationSensor::orientation() {
    return currentOrientation;
}

void DeviceOrientationSensor::setOrientation(DeviceOrientation orientation) {
    assertMainThread();
    if (orientation == currentOrientation) {
        return;
    }
    currentOrientation = orientation;
    if (auto window = Window::keyWindow()) {
        window->attemptRotationToDeviceOrientation();
    }
    if (isGeneratingNotifications()) {
        NotificationCenter::defaultCenter().post(kDidChangeNotification);
    }
}

void DeviceOrientationSensor::beginGeneratingNotifications() {
    assertMainThread();
    ++generatingCount;
}

void DeviceOrientationSensor::endGeneratingNotifications() {
    assertMainThread();
    // The count stops at zero, so an extra end does not make a later begin count for nothing.
    if (generatingCount > 0) {
        --generatingCount;
    }
}

bool DeviceOrientationSensor::isGeneratingNotifications() {
    return generatingCount > 0;
}

}  // namespace platform
