#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Value.h"

namespace platform {

// The application bundle: its identifier (one per edition), its info dictionary and its
// resources with the string tables.
class Bundle {
public:
    static Bundle& main();

    std::string bundleIdentifier() const;
    void setBundleIdentifier(std::string identifier);
    // "CFBundleIdentifier", "CFBundleShortVersionString", "CFBundleVersion", "CFBundleName".
    Dictionary infoDictionary() const;

    // The resource "name.type" in the resources folder; nullopt when missing.
    [[nodiscard]] std::optional<std::filesystem::path> pathForResource(const std::string& name,
                                                                       const std::string& type) const;

    // String tables lie in resources/strings/<language>/<table>.json as {"key": "text"}.
    // Lookup order: the first preferred language (then its base language: "de-AT" -> "de"),
    // then English, then the given default text; when defaultText is empty the key is
    // returned. The default table is "Localizable".
    std::string localizedString(const std::string& key, const std::string& defaultText = "",
                                const std::string& table = "Localizable") const;
    // Drops the cached tables (after the preferred languages changed).
    void reloadStringTables();

    class Impl;

private:
    Bundle();
    std::unique_ptr<Impl> impl_;
};

// The interface text of the "UI" table with the call site's English default.
std::string LocalizedUI(const std::string& key, const std::string& defaultText);
// The catalogue text of the default table: the key itself when missing.
std::string LocalizedCatalogue(const std::string& key);
// A text the platform layer itself draws (bar buttons, the search's Cancel, permission alerts),
// keyed by its English wording in the table "System".
std::string LocalizedSystem(const std::string& englishText);

}  // namespace platform
