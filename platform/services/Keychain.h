#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// The keychain's key-value wrapper for one service: texts, lists of texts and data by key. Each
// service's items are one property list in the keychain folder, readable by the user only (folder 0700, file
// 0600) and replaced as a whole on every write, so a crash never leaves half an item. Setters answer false
// when the item could not be written. Safe to use from any thread.
class Keychain {
public:
    explicit Keychain(std::string service);

    const std::string& service() const { return service_; }

    std::optional<std::string> stringForKey(const std::string& key) const;
    bool setString(const std::string& value, const std::string& key);
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;
    bool setStringArray(const std::vector<std::string>& value, const std::string& key);
    std::optional<Data> dataForKey(const std::string& key) const;
    bool setData(const Data& value, const std::string& key);
    bool removeItemForKey(const std::string& key);

    // Every item of the service, by key.
    Dictionary items() const;
    // The keychain's folder lies outside the data directory, so that it outlives a reset of the
    // data. Default: beside the data directory, its name followed by "-keychain"; an empty path
    // restores the default.
    static void setFolder(const std::filesystem::path& folder);
    static std::filesystem::path folder();
    // The services that have items, in name order.
    static std::vector<std::string> services();
    // The file of this service's items.
    std::filesystem::path file() const;

private:
    bool setValue(const std::string& key, std::optional<Value> value);

    std::string service_;
};

}  // namespace platform
