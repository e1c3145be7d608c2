#pragma once

#include "platform/services/Keychain.h"

// The keychain service of the generators' items: the personal-workout counter and records, and
// the date of the next fitness test.
inline platform::Keychain TQKeychain() {
    return platform::Keychain("Kelvaro");
}
