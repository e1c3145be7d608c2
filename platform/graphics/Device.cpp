/*
 * Keeps the process-wide current Device in a function-local static, starting as the phone and
 * guarded by one mutex. identifierForVendor reads a stored identifier from a file under Library,
 * and creates and writes a new random one when the file holds none.
 */
#include "platform/graphics/Device.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/FileContents.h"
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

// The file's first word, when it has the length of an identifier.
std::optional<std::string> storedIdentifier(const std::filesystem::path& file) {
    const auto bytes = FileContents::read(file);
    const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    constexpr const char* kSpace = " \t\n\v\f\r";
    // An empty or all-space file makes find_first_not_of return npos, which is clamped to the
    // size, so the word is empty and rejected; 36 is the length of a hyphenated UUID text.
    const auto first = std::min(text.find_first_not_of(kSpace), text.size());
    const std::string word = text.substr(first, text.find_first_of(kSpace, first) - first);
    return word.size() == 36 ? std::optional(word) : std::nullopt;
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
    // atoi stops at the first non-digit, so "12.0" gives 12, and text without a leading number
    // gives 0.
    return std::atoi(systemVersion.c_str());
}

std::string Device::identifierForVendor() {
    // Holding the lock across the read and the write stops two callers from each creating a
    // different identifier.
    std::lock_guard lock(deviceMutex());
    const auto file = FileLocations::library() / "identifierForVendor";
    if (auto stored = storedIdentifier(file)) {
        return *stored;
    }
    const std::string identifier = UUID::randomString();
    FileContents::write(file, identifier);
    return identifier;
}

}  // namespace platform
