/*
 * Builds a random version-4 identifier from sixteen bytes drawn from std::random_device and prints
 * them as upper-case hex in 8-4-4-4-12 groups.
 */
#include "platform/foundation/UUID.h"

#include <cstdio>
#include <random>

namespace platform {

std::string UUID::randomString() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char bytes[16];
    for (auto& value : bytes) {
        value = static_cast<unsigned char>(byte(device));
    }
    // Forces the high nibble of byte 6 to 4 (the version) and the top two bits of byte 8 to binary
    // 10 (the variant).
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

}  // namespace platform
