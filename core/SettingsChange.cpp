/*
 * Writes settings into defaults stores and can undo them. set records each key's earlier value
 * before writing the new one. save then synchronizes every store that was touched. If any store
 * fails, takeBack writes the earlier values back and synchronizes again, and the person is told.
 * The static forms build a one-off change, set one key and save it.
 */
#include "core/SettingsChange.h"

#include <algorithm>
#include <ranges>

#include "core/WriteFailure.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Switch.h"

SettingsChange& SettingsChange::set(platform::UserDefaults& store, const std::string& key,
                                    platform::Value value) {
    // The earlier value is read before setObject replaces it. A key set twice gets two entries,
    // the first holding the value from before this change.
    earlier_.push_back({&store, key, store.objectForKey(key)});
    // Each store is listed once, so save synchronizes it once however many keys it got.
    if (std::ranges::find(stores_, &store) == stores_.end()) {
        stores_.push_back(&store);
    }
    store.setObject(key, std::move(value));
    return *this;
}

bool SettingsChange::save() {
    bool written = true;
    for (auto* store : stores_) {
        // synchronize is called before the && so every store is still written after an earlier one
        // failed.
        written = store->synchronize() && written;
    }
    if (!written) {
        takeBack();
        WriteFailure::tell(kMessageKey, kDefaultText);
    }
    return written;
}

// The stores that wrote the new values write the earlier ones again; the one that failed still
// holds them in its file.
void SettingsChange::takeBack() {
    // Newest entry first, so for a key set twice the entry written last is the oldest, the value
    // from before this change.
    for (const auto& earlier : std::views::reverse(earlier_)) {
        if (earlier.value) {
            earlier.store->setObject(earlier.key, *earlier.value);
        } else {
            // No earlier value means the key was absent, so it is removed rather than set.
            earlier.store->removeObjectForKey(earlier.key);
        }
    }
    for (auto* store : stores_) {
        store->synchronize();
    }
}

bool SettingsChange::save(platform::UserDefaults& store, const std::string& key, platform::Value value) {
    return SettingsChange().set(store, key, std::move(value)).save();
}

bool SettingsChange::saveSwitch(platform::UserDefaults& store, const std::string& key,
                                platform::Switch& shown) {
    if (save(store, key, shown.isOn())) {
        return true;
    }
    // By now takeBack has restored the stored value, so reading the key back gives the state the
    // switch must show.
    shown.setOn(store.boolForKey(key));
    return false;
}
