#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Switch;
class UserDefaults;
}  // namespace platform

// A person's choice, written at once into the defaults stores. When a store cannot write its file
// (a full disk), every key gets its earlier value back, also in the stores that wrote theirs, and
// the person is told that the setting was not saved.
class SettingsChange {
public:
    static constexpr const char* kMessageKey = "SettingNotSaved";
    static constexpr const char* kDefaultText =
        "The setting was not saved: it could not be written. Please try again.";

    SettingsChange& set(platform::UserDefaults& store, const std::string& key, platform::Value value);
    // Writes every store changed, in the order they were first changed; false when one of them
    // failed, with the earlier values back and the message shown.
    [[nodiscard]] bool save();

    // One key alone.
    [[nodiscard]] static bool save(platform::UserDefaults& store, const std::string& key,
                                   platform::Value value);
    // The switch's state into the key; when it cannot be written the switch shows the stored
    // state again.
    [[nodiscard]] static bool saveSwitch(platform::UserDefaults& store, const std::string& key,
                                         platform::Switch& shown);

private:
    struct Earlier {
        platform::UserDefaults* store;
        std::string key;
        std::optional<platform::Value> value;
    };

    void takeBack();

    std::vector<Earlier> earlier_;
    std::vector<platform::UserDefaults*> stores_;
};
