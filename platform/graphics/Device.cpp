#include "platform/graphics/Device.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UUID.h"

namespace platform {

namespace {

std::mutex& deviceMutex() {
    static std::mutex mutex;
    return mutex;
}

Device& storedDevice() {
    static Device device = Device::phone();
    return device;
}

}  // namespace

Device Device::phone() {
    return Device{};
}

Device Device::tablet() {
    Device device;
    device.idiom = InterfaceIdiom::Pad;
    device.screenSize = Size{1024, 768};
    device.forceTouchAvailable = false;
    return device;
}

const Device& Device::current() {
    std::lock_guard lock(deviceMutex());
    return storedDevice();
}

void Device::setCurrent(const Device& device) {
    std::lock_guard lock(deviceMutex());
    storedDevice() = device;
}

int Device::systemMajorVersion() const {
    return std::atoi(systemVersion.c_str());
}

std::string Device::identifierForVendor() {
    std::lock_guard lock(deviceMutex());
    const auto file = FileLocations::library() / "identifierForVendor";
    std::string identifier;
    if (std::ifstream in(file); in >> identifier && identifier.size() == 36) {
        return identifier;
    }
    identifier = UUID::randomString();
    std::ofstream(file) << identifier;
    return identifier;
}

}  // namespace platform
