#include "platform/graphics/Device.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/foundation/FileLocations.h"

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

namespace {

std::string randomUUID() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char bytes[16];
    for (auto& value : bytes) {
        value = static_cast<unsigned char>(byte(device));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace

std::string Device::identifierForVendor() {
    std::lock_guard lock(deviceMutex());
    const auto file = FileLocations::library() / "identifierForVendor";
    std::string identifier;
    if (std::ifstream in(file); in >> identifier && identifier.size() == 36) {
        return identifier;
    }
    identifier = randomUUID();
    std::ofstream(file) << identifier;
    return identifier;
}

}  // namespace platform
