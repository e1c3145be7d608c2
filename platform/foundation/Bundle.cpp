/*
 * Serves the program's bundle identifier, a fixed info dictionary, resource paths and localized
 * strings read from JSON tables. The implementation guards the identifier with one mutex and a
 * cache of string tables keyed by language and table with another; a table file is read the first
 * time its pair is asked for, and a missing or malformed file is cached as an empty table, so it
 * is not read again until reloadStringTables clears the cache. A lookup walks the first preferred
 * language, its shorter forms and English, then falls back to the default text or the key.
 */
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/foundation/ContainedFile.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using StringTable = std::map<std::string, std::string>;

StringTable readStringTable(const fs::path& file) {
    StringTable table;
    std::ifstream stream(file);
    if (!stream) {
        return table;
    }
    // Parsing with exceptions off yields a discarded value for bad JSON, which is not an object,
    // so the table stays empty; values that are not strings are skipped below.
    const auto json = nlohmann::json::parse(stream, nullptr, false);
    if (!json.is_object()) {
        return table;
    }
    for (const auto& [key, text] : json.items()) {
        if (text.is_string()) {
            table.emplace(key, text.get<std::string>());
        }
    }
    return table;
}

// "zh-Hans-TW" -> "zh-Hans-TW", "zh-Hans", "zh"; then "en".
std::vector<std::string> lookupLanguages(const std::string& preferred) {
    std::vector<std::string> languages;
    std::string language = preferred;
    while (!language.empty()) {
        languages.push_back(language);
        const auto separator = language.find_last_of("-_");
        // Each pass cuts the last "-" or "_" part, so "de_AT" gives "de_AT", then "de".
        language = separator == std::string::npos ? "" : language.substr(0, separator);
    }
    // English is added only when missing, so "en-GB" gives "en-GB", "en" without a second "en".
    if (std::find(languages.begin(), languages.end(), "en") == languages.end()) {
        languages.push_back("en");
    }
    return languages;
}

}  // namespace

class Bundle::Impl {
public:
    std::string identifier() const {
        std::lock_guard lock(identifierMutex_);
        return identifier_;
    }

    void setIdentifier(std::string identifier) {
        std::lock_guard lock(identifierMutex_);
        identifier_ = std::move(identifier);
    }

    std::optional<std::string> lookup(const std::string& language, const std::string& table,
                                      const std::string& key) {
        std::lock_guard lock(tablesMutex_);
        // The reference into the map is used only while the lock is held; the text is copied out
        // before the lock is released.
        const StringTable& strings = tableFor(language, table);
        const auto found = strings.find(key);
        if (found == strings.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    void dropTables() {
        std::lock_guard lock(tablesMutex_);
        tables_.clear();
    }

private:
    const StringTable& tableFor(const std::string& language, const std::string& table) {
        const auto key = std::make_pair(language, table);
        auto found = tables_.find(key);
        if (found == tables_.end()) {
            const fs::path file =
                FileLocations::resourcesDirectory() / "strings" / language / (table + ".json");
            found = tables_.emplace(key, readStringTable(file)).first;
        }
        return found->second;
    }

    mutable std::mutex identifierMutex_;
    std::string identifier_;
    std::mutex tablesMutex_;
    std::map<std::pair<std::string, std::string>, StringTable> tables_;
};

Bundle::Bundle() : impl_(std::make_unique<Impl>()) {}

Bundle& Bundle::main() {
    // A function-local static is built once, on the first call, even when first calls come from
    // several threads.
    static Bundle bundle;
    return bundle;
}

std::string Bundle::bundleIdentifier() const {
    return impl_->identifier();
}

void Bundle::setBundleIdentifier(std::string identifier) {
    impl_->setIdentifier(std::move(identifier));
}

Dictionary Bundle::infoDictionary() const {
    return Dictionary{
        {"CFBundleIdentifier", bundleIdentifier()},
        {"CFBundleShortVersionString", "1.0"},
        {"CFBundleVersion", "1"},
        {"CFBundleName", "Kelvaro"},
        {"CFBundleDisplayName", "Kelvaro"},
        {"CFBundleIcons", Dictionary{{"CFBundlePrimaryIcon",
                                      Dictionary{{"CFBundleIconFiles",
                                                  List{Value("AppIcon40x40"), Value("AppIcon60x60")}}}}}}};
}

std::optional<fs::path> Bundle::pathForResource(const std::string& name, const std::string& type) const {
    const std::string fileName = type.empty() ? name : name + "." + type;
    // Both the bare name and the joined name must be a single path component, so a name like
    // "../x" never leaves the resources folder.
    if (!ContainedFile::isPlainName(name) || !ContainedFile::isPlainName(fileName)) {
        return std::nullopt;
    }
    const fs::path path = FileLocations::resourcesDirectory() / fileName;
    std::error_code error;
    // The error-code overload turns a failed check into "missing" instead of throwing.
    if (!fs::exists(path, error)) {
        return std::nullopt;
    }
    return path;
}

std::string Bundle::localizedString(const std::string& key, const std::string& defaultText,
                                    const std::string& table) const {
    const std::vector<std::string> preferred = Locale::preferredLanguages();
    // A table name that is not plain skips every lookup and goes straight to the fallback.
    if (ContainedFile::isPlainName(table)) {
        for (const auto& language : lookupLanguages(preferred.empty() ? "en" : preferred.front())) {
            // Languages come from the locale settings, so each is checked before it becomes part
            // of a path.
            if (!ContainedFile::isPlainName(language)) {
                continue;
            }
            if (auto text = impl_->lookup(language, table, key)) {
                return *std::move(text);
            }
        }
    }
    return defaultText.empty() ? key : defaultText;
}

void Bundle::reloadStringTables() {
    impl_->dropTables();
}

std::string LocalizedUI(const std::string& key, const std::string& defaultText) {
    return Bundle::main().localizedString(key, defaultText, "UI");
}

std::string LocalizedCatalogue(const std::string& key) {
    // Uses an empty default and the "Localizable" table, so a missing entry returns the key.
    return Bundle::main().localizedString(key);
}

std::string LocalizedSystem(const std::string& englishText) {
    // The English wording is both key and default, so without a translation the English text is
    // shown.
    return Bundle::main().localizedString(englishText, englishText, "System");
}

}  // namespace platform
