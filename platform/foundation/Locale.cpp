#include "platform/foundation/Locale.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "platform/foundation/LocaleData.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {

namespace {

// What the preferred languages are read from: the standard store, its change count and the
// system languages' generation.
struct LanguageSources {
    const UserDefaults* store = nullptr;
    std::uint64_t changeCount = 0;
    std::uint64_t systemGeneration = 0;
    bool operator==(const LanguageSources&) const = default;
};

// The preferred languages as last read: text look-ups ask for them all the time.
struct PreferredLanguages {
    LanguageSources sources;
    std::vector<std::string> languages;
};

struct LocaleState {
    std::mutex mutex;
    Locale current;
    std::vector<std::string> systemLanguages{"en"};
    std::uint64_t systemGeneration = 0;
    std::optional<PreferredLanguages> preferred;
};

LocaleState& state() {
    static LocaleState shared;
    return shared;
}

bool isRegion(const std::string& part) {
    const bool letters = part.size() == 2 && std::all_of(part.begin(), part.end(),
                                                         [](unsigned char c) { return std::isalpha(c); });
    const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(),
                                                        [](unsigned char c) { return std::isdigit(c); });
    return letters || digits;
}

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string uppercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// "de_DE" and "de-DE" give DE; "zh-Hans" has no region.
std::string regionOf(const std::string& identifier) {
    const auto separator = identifier.find_last_of("_-");
    if (separator == std::string::npos) {
        return "";
    }
    const std::string last = identifier.substr(separator + 1);
    return isRegion(last) ? uppercased(last) : "";
}

// The standard defaults' "AppleLanguages" when it is a list of texts, else the languages the
// process was started with.
std::vector<std::string> readPreferredLanguages(const UserDefaults& defaults) {
    if (const auto chosen = defaults.arrayForKey("AppleLanguages")) {
        std::vector<std::string> languages;
        for (const auto& entry : *chosen) {
            if (const auto* language = entry.asString()) {
                languages.push_back(*language);
            }
        }
        if (!languages.empty() && languages.size() == chosen->size()) {
            return languages;
        }
    }
    std::lock_guard lock(state().mutex);
    if (state().systemLanguages.empty()) {
        return {"en"};
    }
    return state().systemLanguages;
}

}  // namespace

Locale Locale::withIdentifier(const std::string& identifier) {
    Locale locale;
    locale.identifier = identifier;
    locale.languageCode = lowercased(identifier.substr(0, identifier.find_first_of("_-")));
    locale.countryCode = regionOf(identifier);
    const LocaleData& data = LocaleData::forIdentifier(identifier);
    locale.measurementSystem = data.measurementSystem;
    locale.decimalSeparator = data.decimalSeparator;
    locale.groupingSeparator = data.groupingSeparator;
    return locale;
}

Locale Locale::current() {
    std::lock_guard lock(state().mutex);
    return state().current;
}

void Locale::setCurrent(const Locale& locale) {
    std::lock_guard lock(state().mutex);
    state().current = locale;
}

std::vector<std::string> Locale::preferredLanguages() {
    const UserDefaults& defaults = UserDefaults::standardUserDefaults();
    LanguageSources sources{&defaults, defaults.changeCount(), 0};
    {
        std::lock_guard lock(state().mutex);
        sources.systemGeneration = state().systemGeneration;
        if (state().preferred && state().preferred->sources == sources) {
            return state().preferred->languages;
        }
    }
    auto languages = readPreferredLanguages(defaults);
    std::lock_guard lock(state().mutex);
    state().preferred = PreferredLanguages{sources, languages};
    return languages;
}

void Locale::setSystemLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(state().mutex);
    state().systemLanguages = std::move(languages);
    ++state().systemGeneration;
}

}  // namespace platform
