/*
 * Gives each created sound an id from 5000 upward and maps it to its resource name under one
 * mutex. Playing a sound becomes a DeviceOutputs record by that name. vibrate is recorded without
 * any registration; an unknown or disposed id plays nothing.
 */
#include "platform/services/SystemSound.h"

#include <map>
#include <mutex>

#include "platform/foundation/FileLocations.h"
#include "platform/services/DeviceOutputs.h"

namespace platform {

namespace {

constexpr SystemSoundID kFirstCreatedSound = 5000;

struct Sounds {
    std::mutex mutex;
    std::map<SystemSoundID, std::string> names;
    SystemSoundID next = kFirstCreatedSound;
};

Sounds& sounds() {
    static Sounds registry;
    return registry;
}

bool isPlainName(const std::string& name) {
    // Refuses empty names, leading dots and separators, so "../x" is rejected and a name stays a
    // file directly in the sounds folder.
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\") == std::string::npos;
}

std::optional<std::string> nameOf(SystemSoundID sound) {
    std::lock_guard lock(sounds().mutex);
    const auto found = sounds().names.find(sound);
    // The name is copied out, so the caller's DeviceOutputs::record runs after the lock is
    // released.
    return found == sounds().names.end() ? std::nullopt : std::optional<std::string>(found->second);
}

}  // namespace

std::optional<std::filesystem::path> SystemSound::resourceFile(const std::string& name) {
    if (!isPlainName(name)) {
        return std::nullopt;
    }
    // Any extension is replaced: "beep" and "beep.caf" both look for beep.wav.
    const auto file = FileLocations::resourcesDirectory() / "sounds" /
                      std::filesystem::path(name).replace_extension(".wav");
    return std::filesystem::is_regular_file(file) ? std::optional(file) : std::nullopt;
}

std::optional<SystemSoundID> SystemSound::createSystemSoundForResource(const std::string& name) {
    if (!resourceFile(name)) {
        return std::nullopt;
    }
    std::lock_guard lock(sounds().mutex);
    // next only grows, so a disposed id is never handed out again.
    const SystemSoundID sound = sounds().next++;
    sounds().names[sound] = name;
    return sound;
}

void SystemSound::disposeSystemSound(SystemSoundID sound) {
    std::lock_guard lock(sounds().mutex);
    sounds().names.erase(sound);
}

void SystemSound::playSystemSound(SystemSoundID sound) {
    if (sound == vibrate) {
        DeviceOutputs::record("vibration");
    } else if (const auto name = nameOf(sound)) {
        DeviceOutputs::record("sound", {{"name", *name}, {"alert", "no"}});
    }
}

void SystemSound::playAlertSound(SystemSoundID sound) {
    if (sound == vibrate) {
        DeviceOutputs::record("vibration");
    } else if (const auto name = nameOf(sound)) {
        DeviceOutputs::record("sound", {{"name", *name}, {"alert", "yes"}});
    }
}

}  // namespace platform
