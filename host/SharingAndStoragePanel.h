#pragma once

#include <nlohmann/json.hpp>

#include "host/SharingAndStorageAction.h"

// The developer panel's face of the share sheet, the keychain, the cloud drive, the store's
// product sheet, the other applications and the locale: what was shared, the keychain's items,
// the drive's switches and items, the product loads, the addresses asked about, and how the
// current locale writes a date and a number. Call on the main thread.
class SharingAndStoragePanel {
public:
    // {"sharing", "keychain", "cloud", "storeSheet", "otherApplications", "locale"}
    static nlohmann::json state();
    static void perform(const SharingAndStorageAction& action);
};
