#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

namespace platform {

// A user-defaults store persisted as an XML property list. Safe to use from any thread.
// Lookups read the set values first, then the registered defaults. The file is read on first
// access; changes are written a moment later by a background thread, at once by synchronize,
// and at the latest by resetAll or the end of the process.
class UserDefaults {
public:
    static UserDefaults& standardUserDefaults();
    // The shared store of an application group (one instance per suite name); the standard
    // store for an empty or unusable name.
    static UserDefaults& suite(const std::string& suiteName);
    // Writes unsaved changes, then forgets every loaded store so that the next access reads the
    // files again (tests, restarts). Stores handed out before stay valid but are no longer shared.
    static void resetAll();

    std::optional<Value> objectForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Date> dateForKey(const std::string& key) const;
    std::optional<List> arrayForKey(const std::string& key) const;
    std::optional<Dictionary> dictionaryForKey(const std::string& key) const;

    void setObject(const std::string& key, Value value);
    void setBool(const std::string& key, bool value) { setObject(key, Value(value)); }
    void setInteger(const std::string& key, std::int64_t value) {
        setObject(key, Value(static_cast<long long>(value)));
    }
    void setDouble(const std::string& key, double value) { setObject(key, Value(value)); }
    void setString(const std::string& key, std::string value) { setObject(key, Value(std::move(value))); }
    void removeObjectForKey(const std::string& key);

    void registerDefaults(const Dictionary& defaults);
    // Writes the store's file at once.
    bool synchronize();
    // Set values over registered defaults.
    Dictionary dictionaryRepresentation() const;

    const std::filesystem::path& filePath() const;

    class Impl;
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
