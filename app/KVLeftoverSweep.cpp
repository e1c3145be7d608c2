#include "app/KVLeftoverSweep.h"

#include <filesystem>

#include "core/KVDatabase.h"
#include "platform/foundation/FileContents.h"
#include "platform/foundation/FileLocations.h"
#include "platform/services/CloudDrive.h"
#include "platform/services/Keychain.h"
#include "settings/SettingsCloudBackup.h"

void KVLeftoverSweep::runAtStart() {
    KVDatabase::recoverInterruptedRestore();
    SettingsCloudBackup::recoverInterruptedBackup();
    for (const auto& folder : {platform::FileLocations::dataDirectory(), platform::Keychain::folder(),
                               platform::CloudDrive::containerDirectory()}) {
        platform::FileContents::removeTemporariesUnder(folder);
    }
}
