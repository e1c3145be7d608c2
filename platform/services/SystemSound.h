#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

using SystemSoundID = std::uint32_t;

// Short sounds and the vibration. A bundled sound keeps the name it has on the phone
// ("beepbeep3.m4a") as its key; its file is resources/sounds/<name without extension>.wav, which
// tools/generate-sounds.py writes at build time. Playing records a device output that the page
// plays; nothing here makes a noise on the machine itself.
class SystemSound {
public:
    static constexpr SystemSoundID vibrate = 4095;

    // nullopt when the bundle has no such sound.
    static std::optional<SystemSoundID> createSystemSoundForResource(const std::string& name);
    static void disposeSystemSound(SystemSoundID sound);
    // Plays the sound (or vibrates for `vibrate`).
    static void playSystemSound(SystemSoundID sound);
    // Plays the sound as an alert, which also vibrates where the device is set to.
    static void playAlertSound(SystemSoundID sound);

    // The file of a bundled sound; nullopt for a name that is missing or not a plain file name.
    static std::optional<std::filesystem::path> resourceFile(const std::string& name);
};

}  // namespace platform
