#pragma once

namespace platform {

// How the device is held; the numbers are the platform's.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6
};

// The device's physical orientation. The host and tests turn the device; the key window then
// turns where its screens allow it, and while at least one screen asked for notifications, every
// change is posted by name on the default centre.
class DeviceOrientationSensor {
public:
    static constexpr const char* kDidChangeNotification = "UIDeviceOrientationDidChangeNotification";

    static DeviceOrientation orientation();
    // The device was turned.
    static void setOrientation(DeviceOrientation orientation);
    // Each begin is matched by one end.
    static void beginGeneratingNotifications();
    static void endGeneratingNotifications();
    static bool isGeneratingNotifications();
};

}  // namespace platform
