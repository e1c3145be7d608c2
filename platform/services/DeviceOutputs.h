#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace platform {

// What the device played or showed for a person: a sound, a vibration, a haptic, spoken text, a
// notification banner. The page plays each one as it learns of it; tests read them here.
struct DeviceOutput {
    std::uint64_t sequence = 0;
    // "sound", "vibration", "haptic", "speech", "speechStopped" or "banner".
    std::string kind;
    Date date;
    std::map<std::string, std::string> details;
};

// The record of device outputs, numbered in order; the newest ones are kept. Safe to use from
// any thread.
class DeviceOutputs {
public:
    static constexpr std::size_t kept = 500;

    static std::uint64_t record(std::string kind, std::map<std::string, std::string> details = {});
    // The outputs numbered after the given one, oldest first.
    static std::vector<DeviceOutput> since(std::uint64_t sequence);
    static std::vector<DeviceOutput> ofKind(const std::string& kind);
    static std::uint64_t lastSequence();
    static void clear();
};

}  // namespace platform
